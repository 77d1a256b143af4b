// The sample page: the value's slider and number box, its summary, the reset
// button and the values stored so far.
import QtQuick
import QtQuick.Controls
import Tamborelle.Markup

Pane {
    required property QtObject page
    objectName: "SamplePage"
    width: 460
    height: 380
    padding: 20
    Column {
        spacing: 12
        TSlider {
            el: page.ValueSlider
            width: 400
            height: 40
        }
        TNumberBox {
            el: page.ValueBox
            width: 200
            height: 40
        }
        TText {
            el: page.ValueText
        }
        TButton {
            el: page.ResetButton
        }
        TList {
            el: page.History
            width: 400
            height: 120
        }
    }
}
