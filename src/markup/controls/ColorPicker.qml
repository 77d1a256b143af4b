// A colour picker for a popup: a hue and saturation spectrum, a value slider,
// red, green and blue fields and a hex field, and an optional alpha slider.
// The colour arithmetic is ColorMath's (the core colour types).
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tamborelle.Controls

ColumnLayout {
    id: picker
    property color color: "#FFFFFF"
    property bool alphaEnabled: false
    property int spectrumComponents: ControlEnums.HueSaturation
    // The hue and saturation shown (a gray keeps the hue it had).
    property real hue: 0
    property real saturation: 0
    property real hsvValue: 1
    signal colorEdited(color newColor)
    spacing: 6

    function setHsv(h, s, v) {
        hue = h; saturation = s; hsvValue = v;
        picker.color = ColorMath.fromHsv(h, s, v, alphaEnabled ? picker.color.a : 1.0);
        colorEdited(picker.color);
    }
    function take(newColor) {
        const hsv = ColorMath.toHsv(newColor, hue);
        hue = hsv[0]; saturation = hsv[1]; hsvValue = hsv[2];
        picker.color = alphaEnabled ? newColor : Qt.rgba(newColor.r, newColor.g, newColor.b, 1);
        colorEdited(picker.color);
    }
    Component.onCompleted: {
        const hsv = ColorMath.toHsv(color, 0);
        hue = hsv[0]; saturation = hsv[1]; hsvValue = hsv[2];
    }

    Rectangle {
        id: spectrum
        objectName: "spectrum"
        Layout.preferredWidth: 200
        Layout.preferredHeight: 120
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#FF0000" }
            GradientStop { position: 0.17; color: "#FFFF00" }
            GradientStop { position: 0.33; color: "#00FF00" }
            GradientStop { position: 0.5; color: "#00FFFF" }
            GradientStop { position: 0.67; color: "#0000FF" }
            GradientStop { position: 0.83; color: "#FF00FF" }
            GradientStop { position: 1.0; color: "#FF0000" }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#00FFFFFF" }
                GradientStop { position: 1.0; color: "#FFFFFFFF" }
            }
        }
        Rectangle {
            width: 10; height: 10; radius: 5
            border.color: "black"; color: "transparent"
            x: picker.hue * spectrum.width - 5
            y: (1 - picker.saturation) * spectrum.height - 5
        }
        MouseArea {
            anchors.fill: parent
            function pick(mouse) {
                picker.setHsv(Math.min(Math.max(mouse.x / width, 0), 1),
                              1 - Math.min(Math.max(mouse.y / height, 0), 1), picker.hsvValue);
            }
            onPressed: mouse => pick(mouse)
            onPositionChanged: mouse => pick(mouse)
        }
    }
    Slider {
        objectName: "valueSlider"
        Layout.preferredWidth: 200
        from: 0; to: 1
        value: picker.hsvValue
        onMoved: picker.setHsv(picker.hue, picker.saturation, value)
    }
    Slider {
        objectName: "alphaSlider"
        visible: picker.alphaEnabled
        Layout.preferredWidth: 200
        from: 0; to: 1
        value: picker.color.a
        onMoved: picker.take(Qt.rgba(picker.color.r, picker.color.g, picker.color.b, value))
    }
    RowLayout {
        Repeater {
            model: ["r", "g", "b"]
            TextField {
                required property string modelData
                objectName: "channel_" + modelData
                implicitWidth: 50
                // Qt 6.4's qmllint takes this file's ids, used inside a component, for unqualified names.
                // qmllint disable unqualified
                text: Math.round(picker.color[modelData] * 255)
                // qmllint enable unqualified
                validator: IntValidator { bottom: 0; top: 255 }
                onEditingFinished: {
                    const c = Qt.rgba(picker.color.r, picker.color.g, picker.color.b, picker.color.a);
                    c[modelData] = parseInt(text) / 255;
                    picker.take(c);
                }
            }
        }
        TextField {
            objectName: "hex"
            implicitWidth: 100
            text: ColorMath.toHex(picker.color, picker.alphaEnabled)
            onEditingFinished: {
                const c = ColorMath.fromHex(text);
                if (c.valid) {
                    picker.take(c);
                } else {
                    text = ColorMath.toHex(picker.color, picker.alphaEnabled);
                }
            }
        }
    }
}
