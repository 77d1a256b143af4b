// The dial's menu, shown while its button is held: the items of the current
// view mode's dial menu around a ring, each its icon over its text (the text
// alone when the icon cannot be shown), the selected one marked. A tap on an
// item chooses it; a tap elsewhere, or Escape, closes the menu.
import QtQuick

Item {
    id: root
    objectName: "dialRadialMenu"
    property bool coversCanvas: true
    visible: dial.menuShown
    property real centreX: width / 2
    property real centreY: height / 2
    readonly property real radius: 110

    // Escape closes it (the window's key filter calls this).
    function dismiss() {
        dial.hideMenu()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: dial.hideMenu()
    }

    Rectangle {
        objectName: "dialMenuRing"
        x: root.centreX - width / 2
        y: root.centreY - height / 2
        width: root.radius * 2 + 70
        height: width
        radius: width / 2
        color: "#e0202830"
        border.color: "#d0d8e8"
        border.width: 2
    }

    Repeater {
        model: dial.itemTexts
        delegate: Rectangle {
            required property int index
            required property string modelData
            readonly property real angle: dial.itemTexts.length > 1
                                          ? -Math.PI / 2 + index * 2 * Math.PI / dial.itemTexts.length : 0
            readonly property real reach: dial.itemTexts.length > 1 ? root.radius : 0
            objectName: "dialMenuItem" + index
            width: 84
            height: 84
            radius: 12
            x: root.centreX + Math.cos(angle) * reach - width / 2
            y: root.centreY + Math.sin(angle) * reach - height / 2
            color: index === dial.selectedIndex ? "#ffb000" : "#405060"
            Image {
                id: icon
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 44
                height: 44
                source: dial.itemIcons[index] || ""
                visible: status === Image.Ready
                fillMode: Image.PreserveAspectFit
            }
            Text {
                objectName: "dialMenuText" + parent.index
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                // A long name ("Stabilization") is set smaller to fit the tile, never cut.
                width: parent.width - 8
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                color: "white"
                font.pixelSize: 16
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
            }
            MouseArea {
                anchors.fill: parent
                onClicked: dial.invoke(index)
            }
        }
    }
}
