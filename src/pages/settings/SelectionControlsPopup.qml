// The selection controls: the six ways a new selection meets the old one,
// invert, deselect, and cut, copy and paste, in one row. The buttons take no
// keyboard focus: the keys stay the canvas's while the bar floats over it.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.SelectionControlsPopup page
    objectName: "SelectionControlsPopup"
    padding: 0
    TContainer {
        el: root.page.PopupBorder
        padding: 8
        Row {
            spacing: 4
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.ReplaceButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.CombineButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.IntersectButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.OutsideButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.SubtractButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.ExclusiveButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.InvertSelectionButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.DeselectButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.CutButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.CopyButton
            }
            TButton {
                width: 66
                font.pixelSize: 11
                focusPolicy: Qt.NoFocus
                el: root.page.PasteButton
            }
        }
    }
}
