// The current layer's information: blend mode, opacity as a slider and a
// number, clear, fill, and the preserve-transparency switch with its mark.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.InfoLayerPopup page
    objectName: "InfoLayerPopup"
    padding: 0
    TContainer {
        el: root.page.InfoLayerPopupBorder
        padding: 10
        spacing: 8
        TComboBox {
            el: root.page.BlendModeComboBox
            width: 240
        }
        Row {
            spacing: 6
            TSlider {
                el: root.page.OpacitySlider
                width: 150
            }
            TNumberBox {
                el: root.page.OpacityNumberBox
                width: 84
            }
        }
        Row {
            spacing: 6
            TButton {
                el: root.page.ClearLayerButton
            }
            TButton {
                el: root.page.FillLayerButton
            }
        }
        Row {
            spacing: 6
            TText {
                el: root.page.PreserveTransparencyIcon
                font.pixelSize: 22
            }
            TButton {
                el: root.page.PreserveTransparencyButton
            }
        }
    }
}
