// The main window: the canvas under everything, the start-up screen until the
// first frame with the page is drawn, the insufficient-hardware message in place
// of the canvas when the GPU cannot run the engine, the dialog that shows
// the engine's dialog requests one at a time, the notice at the window's foot
// (save failures, archive results), Ctrl+Q, which saves and quits, and the
// sample page when asked for.
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Tamborelle
import Tamborelle.Markup

Window {
    id: root
    objectName: "mainWindow"
    width: 1280
    height: 800
    visible: false
    title: "Tamborelle"
    color: "#454545"

    CanvasPanel {
        objectName: "canvas"
        anchors.fill: parent
        visible: !shell.insufficientHardware
    }

    Rectangle {
        anchors.fill: parent
        visible: shell.splashVisible && !shell.insufficientHardware
        color: "#8a1212"
        Text {
            anchors.centerIn: parent
            text: "Tamborelle"
            color: "white"
            font.pixelSize: 48
        }
    }

    Rectangle {
        objectName: "insufficientHardware"
        anchors.fill: parent
        visible: shell.insufficientHardware
        color: "#202020"
        Column {
            anchors.centerIn: parent
            spacing: 12
            Text {
                text: shell.insufficientHardwareTitle
                color: "white"
                font.pixelSize: 28
            }
            Text {
                text: shell.insufficientHardwareReason
                color: "#dddddd"
                font.pixelSize: 16
            }
            Text {
                text: "Feature level: " + shell.featureLevelText
                color: "#dddddd"
                font.pixelSize: 16
            }
            Text {
                text: "Video memory: " + shell.videoMemoryText
                color: "#dddddd"
                font.pixelSize: 16
            }
            Text {
                text: shell.insufficientHardwareNeed
                color: "#dddddd"
                font.pixelSize: 16
                width: Math.min(implicitWidth, root.width - 80)
                wrapMode: Text.Wrap
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: shell.requestQuit()
    }

    // Over the canvas, clear of the page's middle; it does not take the pointer.
    Rectangle {
        objectName: "notice"
        visible: shell.noticeVisible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(Math.max(Math.max(noticeTitle.implicitWidth, noticeMessage.implicitWidth) + 32, 360),
                        root.width - 48)
        height: noticeLines.implicitHeight + 24
        radius: 6
        color: "#1e3a5f"
        border.color: "#9ab8dc"
        Column {
            id: noticeLines
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 4
            Text {
                id: noticeTitle
                width: parent.width
                text: shell.noticeTitle
                color: "white"
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
            }
            Text {
                id: noticeMessage
                width: parent.width
                visible: text.length > 0
                text: shell.noticeMessage
                color: "#e8eef6"
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
    }

    Dialog {
        objectName: "requestDialog"
        anchors.centerIn: parent
        // Informs; the canvas behind it stays as it is (no dimming).
        modal: false
        closePolicy: Popup.NoAutoClose
        visible: shell.dialogVisible
        title: shell.dialogTitle
        standardButtons: Dialog.Ok
        onClosed: shell.dismissDialog()
        Column {
            spacing: 8
            // Long messages (one line per damaged journal) wrap instead of
            // widening the dialog past the window.
            Label { text: shell.dialogMessage; wrapMode: Text.Wrap; width: Math.min(implicitWidth, 720) }
            ScrollView {
                width: 480
                height: Math.min(detail.implicitHeight, 320)
                clip: true
                Label { id: detail; text: shell.dialogDetail; wrapMode: Text.Wrap; width: 480 }
            }
        }
    }

    Loader {
        active: sampleHost !== null
        sourceComponent: Component {
            TPopupHost {
                el: sampleHost
            }
        }
    }
}
