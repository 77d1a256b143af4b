// The user grid: unit, cell size, divisions and the two line colours with
// their opacities, side by side.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.GridSettingsPopup page
    objectName: "GridSettingsPopup"
    width: root.page.PopupBorder.width
    height: root.page.PopupBorder.height
    padding: 0
    TContainer {
        el: root.page.PopupBorder
        padding: 10
        spacing: 6
        Label {
            text: root.page.TitleCaption
            font.bold: true
            font.pixelSize: 16
        }
        TComboBox {
            el: root.page.GridUnitsComboBox
            width: 200
        }
        Row {
            spacing: 8
            Label {
                text: root.page.CellSizeCaption
                width: 90
            }
            TNumberBox {
                el: root.page.GridCellSizeBox
                width: 110
            }
        }
        Row {
            spacing: 8
            Label {
                text: root.page.DivisionsCaption
                width: 90
            }
            TNumberBox {
                el: root.page.GridDivisionsBox
                width: 110
            }
        }
        Row {
            spacing: 10
            Column {
                spacing: 4
                Label {
                    text: root.page.PrimaryCaption
                }
                TColorPicker {
                    el: root.page.PrimaryColorPicker
                }
                Label {
                    text: root.page.OpacityCaption
                }
                TSlider {
                    el: root.page.PrimaryOpacitySlider
                    width: 190
                }
            }
            Column {
                spacing: 4
                Label {
                    text: root.page.SecondaryCaption
                }
                TColorPicker {
                    el: root.page.SecondaryColorPicker
                }
                Label {
                    text: root.page.OpacityCaption
                }
                TSlider {
                    el: root.page.SecondaryOpacitySlider
                    width: 190
                }
            }
        }
    }
}
