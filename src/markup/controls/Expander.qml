// A header that shows or hides its content below it (expandDirection
// ControlEnums.Down) or above it (ControlEnums.Up).
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Controls

Item {
    id: expander
    property string header
    property bool isExpanded: false
    property int expandDirection: ControlEnums.Down
    default property alias content: holder.data
    readonly property real contentHeight: isExpanded ? holder.childrenRect.height + 4 : 0
    implicitWidth: Math.max(headerButton.implicitWidth, holder.childrenRect.width)
    implicitHeight: headerButton.implicitHeight + contentHeight

    Button {
        id: headerButton
        objectName: "header"
        width: expander.width
        y: expander.expandDirection === ControlEnums.Up ? expander.contentHeight : 0
        text: (expander.isExpanded ? "\u25be " : "\u25b8 ") + expander.header
        onClicked: expander.isExpanded = !expander.isExpanded
    }
    Item {
        id: holder
        objectName: "content"
        visible: expander.isExpanded
        width: expander.width
        height: childrenRect.height
        y: expander.expandDirection === ControlEnums.Up ? 0 : headerButton.height + 4
    }
}
