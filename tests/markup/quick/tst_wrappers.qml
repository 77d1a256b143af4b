// Gestures on the wrappers: what the state takes is what the item shows.
import QtQuick
import QtTest
import Tamborelle.Markup

Item {
    id: root
    width: 600
    height: 400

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

    Component {
        id: comboBox
        TComboBox {
            el: shapeCombo
            y: 180
            width: 200
        }
    }
    Component {
        id: collapsedComboBox
        TComboBox {
            el: collapsedCombo
            y: 180
            width: 200
        }
    }
    Component {
        id: rangedBoxItem
        TNumberBox {
            el: rangedBox
            y: 240
            width: 200
        }
    }
    SignalSpy {
        id: rangedBoxChanged
        target: rangedBox
        signalName: "valueChanged"
    }
    SignalSpy {
        id: dropDownClosed
        target: shapeCombo
        signalName: "dropDownClosed"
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

        // The box's own range is bound after its value when it is made: the
        // clamp that gives must not reach the state (it wrote 0.01 into a
        // transform's scale once).
        function test_aBoxMadeOverARangeAboveZeroHandsNothingBack() {
            const item = createTemporaryObject(rangedBoxItem, root)
            verify(item !== null)
            wait(0)
            compare(rangedBoxChanged.count, 0)
            compare(rangedBox.value, 1)
            compare(item.box.value, 1)
        }

        function test_aTapTogglesTheState() {
            verify(!plainToggle.isOn)
            mouseClick(toggle)
            verify(plainToggle.isOn)
            verify(toggle.checked)
        }

        // The drop-down's list is made when it first opens (not before): it must be there, with every
        // row, once open, and the same list serves the next opening.
        // A collapsed item is in the list but takes no room: the next row sits where it would be.
        function test_aCollapsedItemTakesNoRoomInTheDropDown() {
            const combo = createTemporaryObject(collapsedComboBox, root)
            mouseClick(combo)
            tryCompare(combo.popup, "opened", true)
            var list = combo.popup.contentItem
            compare(list.count, 3)
            tryVerify(function() { return list.itemAtIndex(2) !== null })
            verify(!list.itemAtIndex(1).visible)
            compare(list.itemAtIndex(1).height, 0)
            verify(list.itemAtIndex(0).visible && list.itemAtIndex(2).visible)
            compare(list.itemAtIndex(2).y, list.itemAtIndex(0).y + list.itemAtIndex(0).height)
            mouseClick(list.itemAtIndex(2))
            compare(collapsedCombo.selectedIndex, 2)
            tryCompare(combo.popup, "visible", false)
            combo.destroy()
            wait(0)
        }

        function test_aRowPickedInTheOpenedListIsTheStatesSelection() {
            const combo = createTemporaryObject(comboBox, root)
            compare(shapeCombo.selectedIndex, 0)
            verify(!combo.dropDownBuilt)
            compare(combo.popup.contentItem.count, undefined)
            mouseClick(combo)
            tryCompare(combo.popup, "opened", true)
            var list = combo.popup.contentItem
            verify(list !== null)
            compare(list.count, 3)
            tryVerify(function() { return list.itemAtIndex(2) !== null })
            mouseClick(list.itemAtIndex(2))
            compare(shapeCombo.selectedIndex, 2)
            compare(combo.displayText, "Fan")
            tryCompare(combo.popup, "visible", false)
            compare(dropDownClosed.count, 1)
            mouseClick(combo)
            tryCompare(combo.popup, "opened", true)
            verify(combo.popup.contentItem === list)
            keyClick(Qt.Key_Escape)
            tryCompare(combo.popup, "visible", false)
            compare(dropDownClosed.count, 2)
            // The box goes with its drop-down and list; the rows Qt's delegate model made for the
            // list are deleted on the event loop's next turn, and their pictures' textures at the
            // window's next frame: the test lets both come while the window is still there.
            combo.destroy()
            wait(0)
            const window = root.Window.window
            window.releaseResources()
            window.update()
            wait(100)
        }
    }
}
