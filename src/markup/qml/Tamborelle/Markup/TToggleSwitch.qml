// A switch over a ToggleSwitchState, its text the on or the off content.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Switch {
    required property ToggleSwitchState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    checked: el.isOn
    text: el.isOn ? el.onContent : el.offContent
    onToggled: el.userSetChecked(checked)
}
