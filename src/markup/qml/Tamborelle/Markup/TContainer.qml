// A panel over a ContainerState: its children in a column, hidden with the
// state, at least the state's minimum height tall.
import QtQuick
import Tamborelle.Markup

Column {
    required property ContainerState el
    objectName: el.objectName
    visible: el.visible
    spacing: 8
    // A declared size wins over the content's.
    width: el.width > 0 ? el.width : implicitWidth
    height: el.height > 0 ? el.height : Math.max(implicitHeight, el.minHeight)
}
