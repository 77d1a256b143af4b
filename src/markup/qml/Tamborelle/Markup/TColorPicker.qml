// A colour over a ColorPickerState: the swatch and its hue, saturation and
// value, each a slider; a drag keeps the colour's opacity.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Column {
    id: picker
    required property ColorPickerState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    spacing: 4
    Rectangle {
        width: 160
        height: 40
        color: picker.el.color
        border.color: picker.el.foreground
    }
    Slider {
        from: 0
        to: 1
        value: picker.el.color.hsvHue
        onMoved: picker.el.userSetColor(Qt.hsva(value, picker.el.color.hsvSaturation, picker.el.color.hsvValue, picker.el.color.a))
    }
    Slider {
        from: 0
        to: 1
        value: picker.el.color.hsvSaturation
        onMoved: picker.el.userSetColor(Qt.hsva(picker.el.color.hsvHue, value, picker.el.color.hsvValue, picker.el.color.a))
    }
    Slider {
        from: 0
        to: 1
        value: picker.el.color.hsvValue
        onMoved: picker.el.userSetColor(Qt.hsva(picker.el.color.hsvHue, picker.el.color.hsvSaturation, value, picker.el.color.a))
    }
}
