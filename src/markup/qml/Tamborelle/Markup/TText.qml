// A text over a TextState, in the theme's standard or highlight brush.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Label {
    required property TextState el
    objectName: el.objectName
    visible: el.visible
    text: el.text
    color: el.foreground
}
