// The brush parameters popup: the parameter's list above its control.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.BrushParametersPopup page
    objectName: "BrushParametersPopup"
    width: 420
    height: 720
    padding: 12
    Column {
        spacing: 8
        Row {
            spacing: 8
            TText {
                el: root.page.ParametersTitle
            }
            TComboBox {
                el: root.page.ParameterList
                width: 240
            }
        }
        // The control is taller than the popup in most modes: it scrolls.
        Flickable {
            width: 396
            height: 650
            clip: true
            contentWidth: 396
            contentHeight: 1200
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            PageContent {
                page: root.page.control
                width: 396
                height: 1200
            }
        }
    }
}
