// The stroke leash: its switch and its length in millimetres.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.LeashSettingsPopup page
    objectName: "LeashSettingsPopup"
    padding: 0
    TContainer {
        el: root.page.PopupBorder
        padding: 12
        spacing: 6
        TText {
            el: root.page.TitleText
            font.bold: true
        }
        TContainer {
            el: root.page.LeashPanel
            spacing: 6
            TToggleSwitch {
                el: root.page.LeashToggle
            }
            TText {
                el: root.page.LengthText
            }
            Row {
                spacing: 6
                TSlider {
                    el: root.page.LeashLengthSlider
                    width: 170
                }
                TNumberBox {
                    el: root.page.LeashLengthNumberBox
                    width: 90
                }
            }
        }
    }
}
