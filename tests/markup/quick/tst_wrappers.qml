// Gestures on the wrappers: what the state takes is what the item shows.
import QtQuick
import QtTest
import Tamborelle.Markup

Item {
    width: 600
    height: 300

    TSlider {
        id: slider
        el: cappedSlider
        width: 400
        height: 40
    }
    TNumberBox {
        id: box
        el: storedBox
        y: 60
        width: 200
        height: 40
    }
    TToggleSwitch {
        id: toggle
        el: plainToggle
        y: 120
    }

    TestCase {
        name: "Wrappers"
        when: windowShown

        function test_aRefusedDragSnapsBackToTheStatesValue() {
            mouseDrag(slider, slider.leftPadding + slider.availableWidth * 0.1, slider.height / 2,
                      slider.availableWidth * 0.8, 0)
            compare(cappedSlider.value, 30)
            compare(slider.value, 30)
        }

        function test_anEmptiedBoxShowsTheStoredValueAgain() {
            mouseClick(box)
            keyClick(Qt.Key_End)
            for (var i = 0; i < 8; ++i)
                keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Return)
            compare(storedBox.value, 12.344)
            compare(box.text, Number(12.34).toLocaleString(Qt.locale(), 'f', 2))
        }

        function test_aTapTogglesTheState() {
            verify(!plainToggle.isOn)
            mouseClick(toggle)
            verify(plainToggle.isOn)
            verify(toggle.checked)
        }
    }
}
