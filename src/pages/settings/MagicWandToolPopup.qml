// The magic wand's options: colour and alpha tolerance in percent, smooth edges
// and sample all layers.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.MagicWandToolPopup page
    objectName: "MagicWandToolPopup"
    padding: 0
    TContainer {
        el: root.page.PopupBorder
        padding: 12
        spacing: 6
        TText {
            el: root.page.TitleText
            font.bold: true
        }
        TText {
            el: root.page.ColorToleranceText
        }
        Row {
            spacing: 6
            TSlider {
                el: root.page.ColorToleranceSlider
                width: 170
            }
            TNumberBox {
                el: root.page.ColorToleranceNumberBox
                width: 90
            }
        }
        TText {
            el: root.page.AlphaToleranceText
        }
        Row {
            spacing: 6
            TSlider {
                el: root.page.AlphaToleranceSlider
                width: 170
            }
            TNumberBox {
                el: root.page.AlphaToleranceNumberBox
                width: 90
            }
        }
        TCheckBox {
            el: root.page.SmoothEdgesCheckBox
        }
        TCheckBox {
            el: root.page.SampleAllLayersCheckBox
        }
    }
}
