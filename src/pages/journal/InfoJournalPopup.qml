// The journal information: name, cover, canvas size, resolution, times and
// the papers its blank pages take.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.InfoJournalPopup page
    objectName: "InfoJournalPopup"
    width: 400
    height: 600
    padding: 20
    Column {
        spacing: 12
        width: 360
        Label {
            text: "Journal"
            font.pixelSize: 22
            height: 30
        }
        TTextBox {
            el: root.page.JournalNameTextBox
            width: 360
            height: 40
        }
        Row {
            spacing: 12
            TImage {
                el: root.page.CoverImage
                width: 72
                height: 96
            }
            Column {
                spacing: 8
                TText {
                    el: root.page.CoverTitleTextBlock
                }
                TButton {
                    el: root.page.ChangeCoverButton
                }
            }
        }
        Row {
            spacing: 24
            Column {
                width: 168
                Label {
                    text: "Canvas size"
                }
                TText {
                    el: root.page.CanvasSizeTextBlock
                }
            }
            Column {
                Label {
                    text: "Resolution (DPI)"
                }
                TText {
                    el: root.page.ResolutionTextBlock
                }
            }
        }
        Row {
            spacing: 24
            TContainer {
                el: root.page.CreatedRow
                width: 168
                Label {
                    text: "Created"
                }
                TText {
                    el: root.page.CreatedTextBlock
                }
            }
            TContainer {
                el: root.page.ModifiedRow
                Label {
                    text: "Modified"
                }
                TText {
                    el: root.page.ModifiedTextBlock
                }
            }
        }
        Label {
            text: "Paper"
        }
        TList {
            el: root.page.PaperListView
            width: 360
            height: 150
            captionRole: "Title"
            pictureRole: "Image"
            pictureSize: 40
        }
    }
}
