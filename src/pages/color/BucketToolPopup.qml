// The bucket fill's options: two check boxes and three slider and number pairs.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.BucketToolPopup page
    objectName: "BucketToolPopup"
    padding: 0
    TContainer {
        el: root.page.BucketBorder
        padding: 10
        spacing: 2
        TText {
            el: root.page.BucketTitleText
            font.pixelSize: 16
        }
        TCheckBox {
            el: root.page.SampleAllLayersCheckBox
        }
        TCheckBox {
            el: root.page.SmoothEdgesCheckBox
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
                width: 96
            }
        }
        TText {
            el: root.page.OpacityText
        }
        Row {
            spacing: 6
            TSlider {
                el: root.page.OpacitySlider
                width: 170
            }
            TNumberBox {
                el: root.page.OpacityNumberBox
                width: 96
            }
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
                width: 96
            }
        }
    }
}
