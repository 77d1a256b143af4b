// A list over a ListState: its rows are the model's items; a tap selects the
// row and is the state's item click.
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
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: ListView.view.width
        text: modelData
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
