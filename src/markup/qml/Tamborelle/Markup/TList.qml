// A list over a ListState: its rows are the model's items; a tap selects the
// row and is the state's item click. Items that are objects show the property
// named by captionRole as their text and the picture named by pictureRole.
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
    clip: true
    implicitHeight: 120
    implicitWidth: 200
    property string captionRole: ""
    property string pictureRole: ""
    property int pictureSize: 48
    delegate: ItemDelegate {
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
