// The user grid: unit, cell size, divisions and the two line colours with
// their opacities.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.GridSettingsPopup page
    objectName: "GridSettingsPopup"
    width: 300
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
        Label {
            text: root.page.CellSizeCaption
        }
        TNumberBox {
            el: root.page.GridCellSizeBox
            width: 120
        }
        Label {
            text: root.page.DivisionsCaption
        }
        TNumberBox {
            el: root.page.GridDivisionsBox
            width: 120
        }
        Label {
            text: root.page.PrimaryCaption
        }
        TColorPicker {
            el: root.page.PrimaryColorPicker
        }
        Row {
            spacing: 6
            Label {
                text: root.page.OpacityCaption
            }
            TSlider {
                el: root.page.PrimaryOpacitySlider
                width: 160
            }
        }
        Label {
            text: root.page.SecondaryCaption
        }
        TColorPicker {
            el: root.page.SecondaryColorPicker
        }
        Row {
            spacing: 6
            Label {
                text: root.page.OpacityCaption
            }
            TSlider {
                el: root.page.SecondaryOpacitySlider
                width: 160
            }
        }
    }
}
