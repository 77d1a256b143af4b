// A text box over a TextBoxState: every edit goes to the state.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

TextField {
    required property TextBoxState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    text: el.text
    onTextEdited: el.userSetText(text)
    onAccepted: el.userLostFocus()
    onActiveFocusChanged: {
        if (!activeFocus) {
            el.userLostFocus()
        }
    }
}
