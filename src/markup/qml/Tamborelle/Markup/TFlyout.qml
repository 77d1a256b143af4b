// A flyout over a FlyoutState; its content is the page's.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Popup {
    required property FlyoutState el
    objectName: el.objectName
    visible: el.isOpen
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: el.userClose()
}
