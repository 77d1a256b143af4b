// A colour over a ColorPickerState in the full colour picker of the controls
// (spectrum, value slider, red, green, blue and hex fields; no alpha): every
// edit is the state's user set; a set by the page's code is shown and raises
// nothing (the state holds that colour already).
import QtQuick
import Tamborelle.Controls as Controls
import Tamborelle.Markup

Controls.ColorPicker {
    id: picker
    required property ColorPickerState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    alphaEnabled: false
    Component.onCompleted: take(el.color)
    onColorEdited: newColor => el.userSetColor(newColor)
    Connections {
        target: picker.el
        function onChanged() {
            if (!Qt.colorEqual(picker.color, picker.el.color)) {
                picker.take(picker.el.color)
            }
        }
    }
}
