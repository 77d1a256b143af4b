// The main page: the window's content. The canvas under everything; the
// start-up screen until the first frame with the page is drawn; the
// insufficient-hardware message in place of the canvas when the GPU cannot run
// the engine; the notice at the window's foot; the dialog of the engine's
// requests; the delete dialog, the brush-parameter menu and the main menu; and
// the 28 popup hosts (connection ids 6 to 33) where the pages open, each placed
// by its state's offsets. The elements are the page's by connection id.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle
import Tamborelle.Markup

Item {
    id: root
    required property QtObject page
    objectName: "MainPage"
    // The main menu's entries, smaller in a small window so that the menu fits it.
    readonly property real menuItemWidth: width < 1000 ? 180 : 190
    readonly property real menuItemHeight: height < 700 ? 28 : 32

    // Beneath everything, filling the page.
    CanvasPanel {
        id: canvas
        objectName: "canvas"
        anchors.fill: parent
        z: 0
        focus: true
        visible: !shell.insufficientHardware
    }

    // Files dragged from a file manager (text/uri-list): the caption near the
    // pointer says what the drop will do; a drag the page cannot use is refused.
    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        property string caption: ""
        onEntered: function(drag) {
            caption = drag.hasUrls ? root.page.dragCaption(drag.urls) : ""
            drag.accepted = caption !== ""
            if (drag.accepted) {
                drag.acceptProposedAction()
            }
        }
        onExited: caption = ""
        onDropped: function(drop) {
            caption = ""
            if (drop.hasUrls) {
                root.page.handleDrop(drop.urls, drop.x, drop.y)
                drop.acceptProposedAction()
            }
        }
    }

    Rectangle {
        objectName: "dragCaption"
        visible: dropArea.containsDrag && dropArea.caption !== ""
        z: 100
        x: Math.min(dropArea.drag.x + 16, root.width - width - 4)
        y: Math.min(dropArea.drag.y + 20, root.height - height - 4)
        width: captionText.implicitWidth + 16
        height: captionText.implicitHeight + 8
        radius: 3
        color: "#303030"
        Text {
            id: captionText
            anchors.centerIn: parent
            text: dropArea.caption
            color: "white"
            font.pixelSize: 14
        }
    }

    ExtendedSplash {
        objectName: "startupScreen"
        anchors.fill: parent
        visible: shell.splashVisible && !shell.insufficientHardware
    }

    Rectangle {
        objectName: "insufficientHardware"
        anchors.fill: parent
        visible: shell.insufficientHardware
        color: "#202020"
        // The notice page: its wording, and the two values that failed.
        PageContent {
            anchors.centerIn: parent
            width: Math.min(720, root.width - 40)
            height: 420
            page: shell.hardwareNotice
        }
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

    // The page's dialogs, one at a time (page.dialogs): the message dialog and
    // the notice (kind 0 and 1) here, the delete confirmation (kind 2) below.
    // Enter answers the first button, Escape is its own answer; the canvas
    // gets no keys while one is open.
    Dialog {
        id: messageDialog
        objectName: "messageDialog"
        anchors.centerIn: parent
        modal: root.page.dialogs.modal
        focus: true
        closePolicy: Popup.NoAutoClose
        title: root.page.dialogs.kind === 1 ? root.page.dialogs.title : ""
        contentItem: Column {
            focus: true
            spacing: 8
            Keys.onEscapePressed: root.page.dialogs.answer(2)
            Keys.onReturnPressed: root.page.dialogs.answer(root.page.dialogs.firstButton.length > 0 ? 0 : 1)
            // Long messages (one line per damaged journal) wrap instead of
            // widening the dialog past the window.
            Label {
                text: root.page.dialogs.content
                wrapMode: Text.Wrap
                width: Math.min(implicitWidth, 720)
            }
            ScrollView {
                visible: root.page.dialogs.detail.length > 0
                width: 480
                height: Math.min(detail.implicitHeight, 320)
                clip: true
                Label { id: detail; text: root.page.dialogs.detail; wrapMode: Text.Wrap; width: 480 }
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "messageDialogFirst"
                text: root.page.dialogs.firstButton
                visible: text.length > 0
                onClicked: root.page.dialogs.answer(0)
            }
            Button {
                objectName: "messageDialogSecond"
                text: root.page.dialogs.secondButton
                visible: text.length > 0
                onClicked: root.page.dialogs.answer(1)
            }
        }
    }

    // Its content is made when it opens (start-up makes none of it).
    Dialog {
        id: deleteDialog
        objectName: "DeleteDialog"
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        title: root.page.dialogs.kind === 2 ? root.page.dialogs.title : ""
        contentItem: FocusScope {
            focus: true
            implicitWidth: deleteContent.implicitWidth
            implicitHeight: deleteContent.implicitHeight
            Keys.onEscapePressed: root.page.dialogs.answer(2)
            Loader {
                id: deleteContent
                active: deleteDialog.visible
                sourceComponent: Component {
                    Column {
                        spacing: 12
                        Label {
                            text: root.page.dialogs.content
                            wrapMode: Text.Wrap
                            width: Math.min(implicitWidth, 520)
                        }
                        TToggleSwitch { el: root.page.element(126) }
                    }
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deleteDialogDelete"
                text: root.page.dialogs.firstButton
                enabled: root.page.dialogs.firstEnabled
                onClicked: root.page.dialogs.answer(0)
            }
            Button {
                objectName: "deleteDialogCancel"
                text: root.page.dialogs.secondButton
                onClicked: root.page.dialogs.answer(1)
            }
        }
    }

    Connections {
        target: root.page.dialogs
        function onChanged() {
            const d = root.page.dialogs
            if (d.visible && d.kind === 2) {
                messageDialog.close()
                deleteDialog.open()
            } else if (d.visible) {
                deleteDialog.close()
                messageDialog.open()
            } else {
                messageDialog.close()
                deleteDialog.close()
            }
        }
    }

    // The brush-parameter menu: what the dial's brush ring adjusts.
    TFlyout {
        id: brushParameterMenu
        el: root.page.element(62)
        x: root.page.brushMenuAt.x
        y: root.page.brushMenuAt.y
        padding: 8
        Loader {
            active: brushParameterMenu.visible
            sourceComponent: Component {
                Column {
                TMenuItem {
                    el: root.page.element(63)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(64)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(65)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(66)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(67)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(68)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(69)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(70)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(71)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(72)
                    width: 190
                    height: 32
                }
                TMenuItem {
                    el: root.page.element(73)
                    width: 190
                    height: 32
                }
                }
            }
        }
    }

    // The main menu, a column per group: view, help, edit, import, export.
    TFlyout {
        id: mainMenu
        el: root.page.element(74)
        x: root.page.mainMenuAt.x
        // Below the point, or above it when the window has room there and not
        // below (the menu icon of an editing bar along the bottom edge).
        y: root.page.mainMenuAt.y + height > root.height && root.page.mainMenuAt.y >= height
           ? root.page.mainMenuAt.y - height : root.page.mainMenuAt.y
        padding: 8
        Loader {
            active: mainMenu.visible
            sourceComponent: Component {
                // The groups side by side, on a second row where the window is narrow.
                Flow {
                    width: Math.min(5 * root.menuItemWidth + 4 * spacing, root.width - 32)
                    spacing: 8
                    TContainer {
                        el: root.page.element(116)
                        spacing: 0
                        Label {
                            text: "View"
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            font.bold: true
                        }
                        TMenuItem {
                            el: root.page.element(117)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(118)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(119)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(120)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(121)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(122)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(123)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(124)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(125)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                    }
                    TContainer {
                        el: root.page.element(77)
                        spacing: 0
                        Label {
                            text: "Help"
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            font.bold: true
                        }
                        TMenuItem {
                            el: root.page.element(81)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(85)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(86)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(75)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(76)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(82)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(84)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(83)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                    }
                    TContainer {
                        el: root.page.element(78)
                        spacing: 0
                        Label {
                            text: "Edit"
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            font.bold: true
                        }
                        TContainer {
                            el: root.page.element(79)
                            spacing: 0
                            enabled: root.page.element(79).enabled
                            TMenuItem {
                                el: root.page.element(87)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(88)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                        }
                        TMenuItem {
                            el: root.page.element(89)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(90)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TContainer {
                            el: root.page.element(92)
                            spacing: 0
                            TMenuItem {
                                el: root.page.element(93)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(91)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                        }
                        TContainer {
                            el: root.page.element(115)
                            spacing: 0
                            TMenuItem {
                                el: root.page.element(113)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(114)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                        }
                        // The paper texture editor for each slot of the texture palette.
                        TContainer {
                            el: root.page.element(127)
                            spacing: 0
                            TMenuItem {
                                el: root.page.element(128)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(129)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(130)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                        }
                    }
                    TContainer {
                        el: root.page.element(94)
                        spacing: 0
                        Label {
                            text: "Import"
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            font.bold: true
                        }
                        TContainer {
                            el: root.page.element(95)
                            spacing: 0
                            TMenuItem {
                                el: root.page.element(96)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(97)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(98)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                        }
                        TMenuItem {
                            el: root.page.element(99)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(100)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(101)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TContainer {
                            el: root.page.element(102)
                            spacing: 0
                            TMenuItem {
                                el: root.page.element(103)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(104)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                        }
                    }
                    TContainer {
                        el: root.page.element(80)
                        spacing: 0
                        Label {
                            text: "Export"
                            height: 28
                            verticalAlignment: Text.AlignVCenter
                            font.bold: true
                        }
                        TMenuItem {
                            el: root.page.element(105)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(106)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(107)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TMenuItem {
                            el: root.page.element(108)
                            width: root.menuItemWidth
                            height: root.menuItemHeight
                        }
                        TContainer {
                            el: root.page.element(109)
                            spacing: 0
                            TMenuItem {
                                el: root.page.element(110)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(111)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                            TMenuItem {
                                el: root.page.element(112)
                                width: root.menuItemWidth
                                height: root.menuItemHeight
                            }
                        }
                    }
                }
            }
        }
    }

    // Host p shows the page of connection id 67 - p.
    TPopupHost { el: root.page.element(6) }
    TPopupHost { el: root.page.element(7) }
    TPopupHost { el: root.page.element(8) }
    TPopupHost { el: root.page.element(9) }
    TPopupHost { el: root.page.element(10) }
    TPopupHost { el: root.page.element(11) }
    TPopupHost { el: root.page.element(12) }
    TPopupHost { el: root.page.element(13) }
    TPopupHost { el: root.page.element(14) }
    TPopupHost { el: root.page.element(15) }
    TPopupHost { el: root.page.element(16) }
    TPopupHost { el: root.page.element(17) }
    TPopupHost { el: root.page.element(18) }
    TPopupHost { el: root.page.element(19) }
    TPopupHost { el: root.page.element(20) }
    TPopupHost { el: root.page.element(21) }
    TPopupHost { el: root.page.element(22) }
    TPopupHost { el: root.page.element(23) }
    TPopupHost { el: root.page.element(24) }
    TPopupHost { el: root.page.element(25) }
    TPopupHost { el: root.page.element(26) }
    TPopupHost { el: root.page.element(27) }
    TPopupHost { el: root.page.element(28) }
    TPopupHost { el: root.page.element(29) }
    TPopupHost { el: root.page.element(30) }
    TPopupHost { el: root.page.element(31) }
    TPopupHost { el: root.page.element(32) }
    TPopupHost { el: root.page.element(33) }

    Loader {
        objectName: "samplePageLoader"
        active: sampleHost !== null
        sourceComponent: Component {
            TPopupHost {
                el: sampleHost
            }
        }
    }

    // The on-screen dial and the dial's menu, over the canvas and its palettes.
    OnScreenDial {
        id: onScreenDial
        anchors.fill: parent
        visible: !shell.insufficientHardware && !shell.splashVisible
        z: 30
    }
    DialRadialMenu {
        anchors.fill: parent
        centreX: onScreenDial.onCanvas ? onScreenDial.centreX : width / 2
        centreY: onScreenDial.onCanvas ? onScreenDial.centreY : height / 2
        z: 31
    }

    Connections {
        target: root.page
        function onFocusCanvasRequested() {
            canvas.forceActiveFocus()
        }
    }
}
