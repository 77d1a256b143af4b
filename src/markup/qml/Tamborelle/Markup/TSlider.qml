// A slider over a SliderState: shows the state, hands drags to it.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Slider {
    required property SliderState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    from: el.minimum
    to: el.maximum
    stepSize: el.stepFrequency
    value: el.value
    onMoved: el.userSetValue(value)
    onPressedChanged: pressed ? el.userManipulationStarting() : el.userManipulationCompleted()
}
