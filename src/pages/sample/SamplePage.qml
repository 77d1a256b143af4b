// The sample page: the value's slider and number box, its summary, the reset
// button and the values stored so far.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.SamplePage page
    objectName: "SamplePage"
    width: 460
    height: 380
    padding: 20
    Column {
        spacing: 12
        TSlider {
            el: root.page.ValueSlider
            width: 400
            height: 40
        }
        TNumberBox {
            el: root.page.ValueBox
            width: 200
            height: 40
        }
        TText {
            el: root.page.ValueText
        }
        TButton {
            el: root.page.ResetButton
        }
        TList {
            el: root.page.History
            width: 400
            height: 120
        }
    }
}
