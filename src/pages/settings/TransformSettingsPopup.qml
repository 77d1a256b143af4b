// The open transform's scale and rotation, each a slider and a box, and the
// filter that resamples the transformed layer.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.TransformSettingsPopup page
    objectName: "TransformSettingsPopup"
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
            el: root.page.ScaleXText
        }
        Row {
            spacing: 6
            TSlider {
                el: root.page.ScaleXSlider
                width: 170
            }
            TNumberBox {
                el: root.page.ScaleXNumberBox
                width: 90
            }
        }
        TText {
            el: root.page.ScaleYText
        }
        Row {
            spacing: 6
            TSlider {
                el: root.page.ScaleYSlider
                width: 170
            }
            TNumberBox {
                el: root.page.ScaleYNumberBox
                width: 90
            }
        }
        TText {
            el: root.page.RotationText
        }
        Row {
            spacing: 6
            TSlider {
                el: root.page.RotationSlider
                width: 170
            }
            TNumberBox {
                el: root.page.RotationNumberBox
                width: 90
            }
        }
        TText {
            el: root.page.FilterText
        }
        TComboBox {
            el: root.page.FilterComboBox
            width: 266
        }
    }
}
