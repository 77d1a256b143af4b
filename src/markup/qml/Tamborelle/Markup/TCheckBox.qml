// A check box over a CheckBoxState.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

CheckBox {
    required property CheckBoxState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    checked: el.isChecked
    text: el.content
    onToggled: el.userSetChecked(checked)
}
