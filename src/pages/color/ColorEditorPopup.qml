// The colour editor: a heading and the colour picker.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.ColorEditorPopup page
    objectName: "ColorEditorPopup"
    padding: 12
    TContainer {
        el: root.page.ColorEditorBorder
        spacing: 8
        TText {
            el: root.page.ColorEditorTitleText
            font.pixelSize: 18
        }
        TFullColorPicker {
            el: root.page.ColorPicker
        }
    }
}
