// The main window: the main page fills it (App places the page's tree in
// pageSlot); Ctrl+Q saves and quits.
import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic

Window {
    id: root
    objectName: "mainWindow"
    width: 1280
    height: 800
    visible: false
    title: "Tamborelle"
    color: "#454545"

    Item {
        id: pageSlot
        objectName: "pageSlot"
        anchors.fill: parent
    }

    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: shell.requestQuit()
    }
}
