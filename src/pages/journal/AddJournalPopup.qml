// The new-journal popup: name, size, cover, and the Create and Cancel buttons.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.AddJournalPopup page
    objectName: "AddJournalPopup"
    width: 400
    height: 600
    padding: 20
    Column {
        spacing: 14
        width: 360
        Label {
            text: "New journal"
            font.pixelSize: 22
            height: 30
        }
        Label {
            text: "Name"
            height: 20
        }
        TTextBox {
            el: root.page.JournalNameTextBox
            placeholderText: root.page.placeholderText
            width: 360
            height: 40
        }
        Label {
            text: "Page size"
            height: 20
        }
        TComboBox {
            el: root.page.JournalSizeComboBox
            width: 360
            height: 40
        }
        Label {
            text: "Cover"
            height: 20
        }
        Row {
            spacing: 12
            height: 160
            TImage {
                el: root.page.CoverImage
                width: 120
                height: 160
            }
            Column {
                spacing: 8
                TText {
                    el: root.page.CoverTitleText
                    height: 20
                }
                TButton {
                    el: root.page.SelectCoverButton
                    width: 160
                    height: 40
                }
            }
        }
        Row {
            spacing: 12
            TButton {
                el: root.page.CreateJournalButton
                width: 120
                height: 40
            }
            TButton {
                el: root.page.CancelButton
                width: 120
                height: 40
            }
        }
    }
}
