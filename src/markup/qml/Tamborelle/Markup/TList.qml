// A list over a ListState: its rows are the model's items; a tap selects the
// row and is the state's item click. When the state has row pages, each row
// shows a page of its own (acquired from the state, shown the row's item at
// once and again when the item changes, released when the row goes), and in
// a reorderable list a row dragged onto another is dropped there. Items that
// are objects show the property named by captionRole as their text and the
// picture named by pictureRole, both read once as the row is made. A
// horizontal list lays its row pages side by side, each as wide as its page
// and as high as the list, and drags along x.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

ListView {
    id: list
    required property ListState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    model: el.model
    currentIndex: el.selectedIndex
    // Rows inserted or removed above the current one move the view's own
    // index; the state's selection stays what the list shows, and in view.
    onCurrentIndexChanged: {
        if (currentIndex !== el.selectedIndex) {
            currentIndex = Qt.binding(() => list.el.selectedIndex)
        }
        if (currentIndex >= 0) {
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
    }
    onCountChanged: {
        if (currentIndex >= 0 && currentIndex < count) {
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
    }
    // The row being dragged and the row under the pointer (-1: none).
    property int dragFrom: -1
    property int dragTo: -1
    clip: true
    implicitHeight: 120
    implicitWidth: 200
    property string captionRole: ""
    property string pictureRole: ""
    property int pictureSize: 48
    spacing: el.hasRowPages ? 2 : 0
    delegate: el.hasRowPages ? pageRow : textRow

    Component {
        id: textRow
        ItemDelegate {
            required property var modelData
            required property int index
            width: ListView.view.width
            // The caption and the picture are read once, as the row is made: a
            // row shows its item as it was when listed.
            Component.onCompleted: {
                // qmllint disable unqualified
                text = list.captionRole === "" ? modelData : modelData[list.captionRole]
                icon.source = list.pictureRole === "" ? "" : modelData[list.pictureRole]
                // qmllint enable unqualified
            }
            // qmllint disable unqualified
            icon.width: list.pictureSize
            icon.height: list.pictureSize
            icon.color: "transparent"
            // qmllint enable unqualified
            highlighted: ListView.isCurrentItem
            leftPadding: 6
            rightPadding: 6
            onClicked: {
                // Qt 6.4's qmllint takes this file's ids, used inside a component, for unqualified names.
                // qmllint disable unqualified
                list.el.userSelect(index)
                list.el.userClickItem(index)
                // qmllint enable unqualified
            }
        }
    }
    Component {
        id: pageRow
        Rectangle {
            id: rowItem
            required property var modelData
            required property int index
            // qmllint disable unqualified
            property QtObject rowPage: list.el.acquireRow()
            width: list.orientation === ListView.Horizontal ? Math.max(content.implicitWidth + 4, 1) : ListView.view.width
            height: list.orientation === ListView.Horizontal ? list.height : Math.max(content.implicitHeight, 1)
            // qmllint enable unqualified
            color: ListView.isCurrentItem ? Qt.lighter(Theme.selectedForgroundBrush, 1.7) : "transparent"
            // qmllint disable unqualified
            opacity: list.dragFrom === index ? 0.5 : 1.0
            // qmllint enable unqualified
            onModelDataChanged: show()
            onIndexChanged: show()
            Component.onCompleted: show()
            Component.onDestruction: {
                // qmllint disable unqualified
                list.el.releaseRow(rowPage)
                // qmllint enable unqualified
            }
            function show() {
                // qmllint disable unqualified
                list.el.showRow(rowPage, index)
                // qmllint enable unqualified
            }
            // A press on the row outside its page's own controls: a click
            // selects the row; in a reorderable list a press that moves drags
            // the row, and the release over another row drops it there.
            MouseArea {
                id: rowArea
                property real pressY: 0
                property real pressX: 0
                property bool dragging: false
                anchors.fill: parent
                // qmllint disable unqualified
                preventStealing: list.el.reorderable
                onPressed: mouse => {
                    pressY = mouse.y
                    pressX = mouse.x
                    dragging = false
                }
                onPositionChanged: mouse => {
                    if (!list.el.reorderable) {
                        return
                    }
                    const moved = list.orientation === ListView.Horizontal ? mouse.x - pressX : mouse.y - pressY
                    if (!dragging && Math.abs(moved) >= Qt.styleHints.startDragDistance) {
                        dragging = true
                        list.dragFrom = rowItem.index
                    }
                    if (dragging) {
                        const p = mapToItem(list.contentItem, mouse.x, mouse.y)
                        list.dragTo = list.indexAt(p.x, p.y)
                    }
                }
                onReleased: {
                    if (dragging) {
                        const from = list.dragFrom
                        const to = list.dragTo
                        list.dragFrom = -1
                        list.dragTo = -1
                        list.el.userDrop(from, to)
                    }
                }
                onCanceled: {
                    dragging = false
                    list.dragFrom = -1
                    list.dragTo = -1
                }
                onClicked: {
                    if (!dragging) {
                        list.el.userSelect(rowItem.index)
                        list.el.userClickItem(rowItem.index)
                    }
                }
                // qmllint enable unqualified
            }
            // Where a dragged row would go: a line above the row it would
            // take the place of when it goes up, below it when it goes down
            // (before or after it in a horizontal list).
            Rectangle {
                // qmllint disable unqualified
                readonly property bool across: list.orientation === ListView.Horizontal
                visible: list.dragTo === rowItem.index && list.dragFrom !== rowItem.index && list.dragFrom >= 0
                x: across && list.dragFrom < rowItem.index ? rowItem.width - width : 0
                y: !across && list.dragFrom > rowItem.index ? 0 : (across ? 0 : rowItem.height - height)
                // qmllint enable unqualified
                z: 2
                width: across ? 3 : rowItem.width
                height: across ? rowItem.height : 3
                color: Theme.selectedForgroundBrush
            }
            PageContent {
                id: content
                x: 2
                y: 2
                page: rowItem.rowPage
            }
        }
    }
}
