// Our controls under real gestures on the offscreen platform: the number box
// typed into, emptied, spun and clamped; the expander opened; the colour
// picker's hex and HSV round trips; a row of the reorderable list dragged;
// the busy ring; an image icon from the engine's provider; and every registry
// row that names a QML element known to Qt under that name.
import QtQuick
import QtTest
import Tamborelle.Controls

Item {
    width: 700
    height: 500

    NumberBox {
        id: box
        width: 220
        height: 40
        minimum: 0
        maximum: 100
        smallChange: 1
        spinButtonPlacement: 2
        property var changes: []
        onValueChanged: (oldValue, newValue) => changes.push([oldValue, newValue])
    }
    Expander {
        id: expander
        y: 60
        width: 200
        header: "More"
        Rectangle { objectName: "inside"; width: 100; height: 50; color: "red" }
    }
    ColorPicker {
        id: picker
        x: 240
        y: 0
    }
    ReorderableListView {
        id: list
        x: 480
        width: 200
        height: 200
        rowHeight: 40
        sourceModel: ["a", "b", "c", "d"]
        rowDelegate: Rectangle { color: "#DDDDDD"; border.color: "black" }
        property var order: []
        onReordered: o => order = o
    }
    ProgressRing {
        id: ring
        y: 300
        isActive: false
    }
    ImageIcon {
        id: icon
        x: 100
        y: 300
        width: 8
        height: 8
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function init() {
            box.value = 50;
            box.increment = 0.01;
            box.fractionDigits = 2;
            box.changes = [];
        }

        function typeIntoBox(keys) {
            mouseClick(box.field);
            keyClick(Qt.Key_A, Qt.ControlModifier);
            keyClick(Qt.Key_Backspace);
            for (const k of keys)
                keyClick(k);
            keyClick(Qt.Key_Return);
        }

        function test_typedTextIsRoundedOnceAndShown() {
            typeIntoBox("12.346");
            compare(box.value, 12.35);
            compare(box.field.text, Number(12.35).toLocaleString(Qt.locale(), 'f', 2));
            compare(box.changes.length, 1);
        }

        function test_aWholeIncrementRoundsToWholeNumbers() {
            box.increment = 1;
            box.fractionDigits = 0;
            typeIntoBox("7.6");
            compare(box.value, 8);
            compare(box.field.text, "8");
        }

        function test_anEmptiedBoxShowsItsValueAndReportsNaN() {
            typeIntoBox("");
            compare(box.value, 50);
            compare(box.field.text, Number(50).toLocaleString(Qt.locale(), 'f', 2));
            compare(box.changes.length, 1);
            verify(isNaN(box.changes[0][1]));
        }

        function test_aValueBeyondTheRangeIsClampedInTheBoxAtOnce() {
            typeIntoBox("250");
            compare(box.value, 100);
            compare(box.field.text, Number(100).toLocaleString(Qt.locale(), 'f', 2));
            compare(box.changes, [[50, 100]]);
        }

        function test_spinButtonsAndKeysStep() {
            mouseClick(findChild(box, "spinUp"));
            compare(box.value, 51);
            mouseClick(findChild(box, "spinDown"));
            mouseClick(findChild(box, "spinDown"));
            compare(box.value, 49);
            mouseClick(box.field);
            keyClick(Qt.Key_Up);
            compare(box.value, 50);
            keyClick(Qt.Key_PageDown);
            compare(box.value, 40);
        }

        function test_theExpanderShowsItsContentWhenItsHeaderIsClicked() {
            const inside = findChild(expander, "inside");
            verify(!expander.isExpanded);
            const closedHeight = expander.height;
            mouseClick(findChild(expander, "header"));
            verify(expander.isExpanded);
            tryVerify(() => inside.visible);
            verify(expander.height >= closedHeight + 50);
            mouseClick(findChild(expander, "header"));
            verify(!expander.isExpanded);
        }

        function test_aColourRoundTripsThroughHexAndHsv() {
            const hex = findChild(picker, "hex");
            mouseClick(hex);
            keyClick(Qt.Key_A, Qt.ControlModifier);
            for (const k of "#FF8000")
                keyClick(k);
            keyClick(Qt.Key_Return);
            compare(picker.color, Qt.color("#FF8000"));
            compare(hex.text, "#FF8000");
            fuzzyCompare(picker.hue, 30 / 360, 1e-3);
            compare(picker.saturation, 1);
            compare(picker.hsvValue, 1);
            // Back from the HSV the picker holds to the same colour.
            picker.setHsv(picker.hue, picker.saturation, picker.hsvValue);
            compare(ColorMath.toHex(picker.color, false), "#FF8000");
            // Text that is not hex snaps back.
            mouseClick(hex);
            keyClick(Qt.Key_A, Qt.ControlModifier);
            for (const k of "zz")
                keyClick(k);
            keyClick(Qt.Key_Return);
            compare(hex.text, "#FF8000");
        }

        function test_theSpectrumSetsHueAndSaturation() {
            const spectrum = findChild(picker, "spectrum");
            picker.setHsv(0, 0, 1);
            mouseClick(spectrum, spectrum.width / 3, 0);
            fuzzyCompare(picker.hue, 1 / 3, 0.01);
            fuzzyCompare(picker.saturation, 1, 0.01);
            fuzzyCompare(picker.color.g, 1, 0.01);
            fuzzyCompare(picker.color.r, 0, 0.02);
        }

        function test_aRowDraggedDownTakesItsNewPlace() {
            verify(findChild(list, "row0"));
            // Row 0 (0 to 40) dragged by its middle to the middle of row 2 (84 to 124).
            mousePress(list, 100, 20);
            for (let y = 20; y <= 104; y += 6)
                mouseMove(list, 100, y);
            mouseRelease(list, 100, 104);
            tryCompare(list, "order", [1, 2, 0, 3]);
        }

        function test_theRingSpinsOnlyWhileActive() {
            verify(!ring.running);
            ring.isActive = true;
            verify(ring.running);
            ring.isActive = false;
        }

        function test_onlyANewGenerationFetchesThePictureAgain() {
            const before = probe.imageRequests();
            icon.source = "image://engine/swatch/00FF00?gen=1";
            tryCompare(icon, "status", Image.Ready);
            compare(probe.imageRequests(), before + 1);
            icon.source = "";
            icon.source = "image://engine/swatch/00FF00?gen=1";
            tryCompare(icon, "status", Image.Ready);
            compare(probe.imageRequests(), before + 1);
            icon.source = "image://engine/swatch/00FF00?gen=2";
            tryCompare(icon, "status", Image.Ready);
            compare(probe.imageRequests(), before + 2);
            // Qt keeps the pictures no item shows any more in its cache, and their
            // textures with them: let go of them while the window is still there,
            // and let it draw a frame, which deletes the textures.
            icon.source = "";
            const window = icon.Window.window;
            window.releaseResources();
            window.update();
            wait(100);
        }

        function test_everyRowNamingAQmlElementIsKnownToQt() {
            const rows = probe.qmlRows();
            verify(rows.length > 0);
            for (const row of rows) {
                // Compiled, not made: an unknown element name fails here.
                const component = Qt.createQmlObject("import QtQuick\nimport " + row.module + "\nComponent { " +
                                                     row.name + " {} }", this, row.row);
                compare(component.status, Component.Ready, row.row);
            }
        }
    }
}
