// A menu entry over a MenuItemState (checkable where the state is).
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

MenuItem {
    required property MenuItemState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    text: el.text
    checkable: el.checkable
    checked: el.isChecked
    onTriggered: el.userClick()
}
