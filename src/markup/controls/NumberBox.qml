// A decimal number box: a text field and, unless hidden, spin buttons (compact:
// stacked at the right; inline: minus and plus beside the field). Up and Down
// spin, Page Up and Page Down spin ten steps. The rules live in NumberBoxBase.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tamborelle.Controls

NumberBoxBase {
    id: box
    property alias field: field
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 2
        Button {
            objectName: "spinDown"
            visible: box.spinButtonPlacement === ControlEnums.Inline
            text: "\u2212"
            focusPolicy: Qt.NoFocus
            implicitWidth: implicitHeight
            onClicked: box.spin(-1)
        }
        TextField {
            id: field
            objectName: "field"
            Layout.fillWidth: true
            implicitWidth: 90
            text: box.text
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onEditingFinished: box.commitText(text)
            Keys.onUpPressed: box.spin(1)
            Keys.onDownPressed: box.spin(-1)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
                    box.spin(event.key === Qt.Key_PageUp ? 10 : -10);
                    event.accepted = true;
                }
            }
            Connections {
                target: box
                // A refused or rounded text shows the stored value again.
                function onTextUpdated() { field.text = box.text; }
            }
        }
        Button {
            objectName: "spinUp"
            visible: box.spinButtonPlacement === ControlEnums.Inline
            text: "+"
            focusPolicy: Qt.NoFocus
            implicitWidth: implicitHeight
            onClicked: box.spin(1)
        }
        ColumnLayout {
            visible: box.spinButtonPlacement === ControlEnums.Compact
            spacing: 0
            Button {
                objectName: "compactUp"
                text: "\u25b4"
                focusPolicy: Qt.NoFocus
                Layout.preferredHeight: field.implicitHeight / 2
                onClicked: box.spin(1)
            }
            Button {
                objectName: "compactDown"
                text: "\u25be"
                focusPolicy: Qt.NoFocus
                Layout.preferredHeight: field.implicitHeight / 2
                onClicked: box.spin(-1)
            }
        }
    }
}
