// A list over a ListState: its rows are the model's items; a tap selects the
// row and is the state's item click. When the state has row pages, each row
// shows a page of its own (acquired from the state, shown the row's item at
// once and again when the item changes, released when the row goes). Items
// that are objects show the property named by captionRole as their text and
// the picture named by pictureRole.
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
            // qmllint disable unqualified
            text: list.captionRole === "" ? modelData : modelData[list.captionRole]
            icon.source: list.pictureRole === "" ? "" : modelData[list.pictureRole]
            icon.width: list.pictureSize
            icon.height: list.pictureSize
            icon.color: "transparent"
            // qmllint enable unqualified
            highlighted: ListView.isCurrentItem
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
            // qmllint enable unqualified
            width: ListView.view.width
            height: Math.max(content.implicitHeight, 1)
            color: ListView.isCurrentItem ? Qt.lighter(Theme.selectedForgroundBrush, 1.7) : "transparent"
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
            TapHandler {
                onTapped: {
                    // qmllint disable unqualified
                    list.el.userSelect(rowItem.index)
                    list.el.userClickItem(rowItem.index)
                    // qmllint enable unqualified
                }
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
