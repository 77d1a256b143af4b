// A number box over a NumberBoxState: our NumberBox showing the state's value,
// range and format. What the box takes (typed text rounded once to the
// increment and clamped, a spin, or NaN for an emptied box) goes to the state;
// the box then shows the state again (a refused value snaps back). An emptied
// box's NaN always goes to the state.
import QtQuick
import Tamborelle.Controls
import Tamborelle.Markup

Item {
    id: wrapper
    required property NumberBoxState el
    readonly property string text: box.text
    readonly property alias box: box
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    NumberBox {
        id: box
        anchors.fill: parent
        minimum: wrapper.el.minimum
        maximum: wrapper.el.maximum
        value: wrapper.el.value
        smallChange: wrapper.el.stepFrequency
        increment: wrapper.el.increment
        fractionDigits: wrapper.el.fractionDigits
        // Only what the user typed or spun goes to the state: the values
        // the bindings above give the box, and the clamps of a range bound
        // after the value, are the state's already (handing those back wrote
        // a value the page never chose when the box was made).
        onEdited: (oldValue, newValue) => {
            if (newValue !== wrapper.el.value) {
                wrapper.el.userSetValue(newValue);
            }
        }
    }
}
