// The share window: the share page fills it.
import QtQuick
import QtQuick.Window

Window {
    width: 380
    height: 440
    minimumWidth: 380
    minimumHeight: 440
    visible: false
    color: "#f0f0f0"
    Item {
        objectName: "pageSlot"
        anchors.fill: parent
    }
}
