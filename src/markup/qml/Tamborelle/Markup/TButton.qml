// A button over a ButtonState.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Button {
    required property ButtonState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    text: el.content
    // The option the button stands for is on or current.
    highlighted: el.highlight
    onClicked: el.userClick()
}
