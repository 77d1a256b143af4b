// A grid of tiles over a ListState: each tile is filled with the colour its
// item's colorRole property names and titled by captionRole (a tool tip);
// an item whose markerRole property is true shows a "+" mark instead, made
// only while it is (a Loader). A tap selects the tile and is the state's item
// click; a right click (or the menu key on the current tile) selects it and
// asks the state for its context menu at that point of the grid's parent
// (where the page's menus are placed).
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

GridView {
    id: grid
    required property ListState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    model: el.model
    currentIndex: el.selectedIndex
    onCurrentIndexChanged: {
        if (currentIndex !== el.selectedIndex) {
            currentIndex = Qt.binding(() => grid.el.selectedIndex)
        }
        if (currentIndex >= 0) {
            positionViewAtIndex(currentIndex, GridView.Contain)
        }
    }
    property string colorRole: ""
    property string captionRole: ""
    property string markerRole: ""
    property int tileSize: 40
    clip: true
    focus: true
    cellWidth: tileSize + 6
    cellHeight: tileSize + 6
    implicitWidth: 5 * cellWidth
    implicitHeight: 4 * cellHeight
    Keys.onMenuPressed: {
        if (currentIndex >= 0) {
            el.userRequestContext(currentIndex, -1, -1)
        }
    }
    delegate: Item {
        id: cell
        required property var modelData
        required property int index
        // qmllint disable unqualified
        width: grid.cellWidth
        height: grid.cellHeight
        readonly property bool marked: grid.markerRole !== "" && modelData[grid.markerRole] === true
        // qmllint enable unqualified
        objectName: "tile" + index
        Rectangle {
            id: tile
            anchors.centerIn: parent
            // qmllint disable unqualified
            width: grid.tileSize
            height: grid.tileSize
            color: cell.marked || grid.colorRole === "" ? "transparent" : cell.modelData[grid.colorRole]
            border.width: cell.GridView.isCurrentItem ? 3 : 1
            border.color: cell.GridView.isCurrentItem ? Theme.selectedForgroundBrush : "#808080"
            // qmllint enable unqualified
            Loader {
                anchors.centerIn: parent
                active: cell.marked
                sourceComponent: Component {
                    Text {
                        objectName: "AddIcon"
                        text: "+"
                        font.pixelSize: 28
                        color: "#404040"
                    }
                }
            }
        }
        ToolTip.visible: area.containsMouse && ToolTip.text !== ""
        ToolTip.delay: 600
        // qmllint disable unqualified
        ToolTip.text: grid.captionRole === "" ? "" : cell.modelData[grid.captionRole]
        // qmllint enable unqualified
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: mouse => {
                // qmllint disable unqualified
                grid.forceActiveFocus()
                grid.el.userSelect(cell.index)
                if (mouse.button === Qt.RightButton) {
                    const p = mapToItem(grid.parent, mouse.x, mouse.y)
                    grid.el.userRequestContext(cell.index, p.x, p.y)
                } else {
                    grid.el.userClickItem(cell.index)
                }
                // qmllint enable unqualified
            }
        }
    }
}
