// A combo box over a ComboBoxState; closing its list is the state's dropDownClosed.
import QtQuick
import QtQuick.Controls
import Tamborelle.Markup

ComboBox {
    required property ComboBoxState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    model: el.items
    currentIndex: el.selectedIndex
    onActivated: el.userSelect(currentIndex)
    popup.onClosed: el.userCloseDropDown()
}
