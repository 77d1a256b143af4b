// The paper texture editor: the slot's title, the papers with the picked
// one's preview, the four value pairs, the three switches and the paper
// commands.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.PaperTextureEditorPopup page
    objectName: "PaperTextureEditorPopup"
    width: 420
    height: 640
    padding: 12
    Column {
        spacing: 6
        TText {
            el: root.page.TitleTextBlock
            font.bold: true
        }
        Row {
            spacing: 8
            TList {
                el: root.page.PaperTextureGridView
                // Wide enough for the longest paper's name and size.
                width: 280
                height: 230
                captionRole: "Title"
                pictureRole: "Image"
                pictureSize: 40
            }
            TImage {
                el: root.page.PaperPreviewImage
                width: 108
                height: 108
            }
        }
        Row {
            spacing: 8
            TText {
                el: root.page.IntensityLabel
                width: 70
            }
            TSlider {
                el: root.page.IntensitySlider
                width: 200
            }
            TNumberBox {
                el: root.page.IntensityNumberBox
                width: 110
            }
        }
        Row {
            spacing: 8
            TText {
                el: root.page.BalanceLabel
                width: 70
            }
            TSlider {
                el: root.page.BalanceSlider
                width: 200
            }
            TNumberBox {
                el: root.page.BalanceNumberBox
                width: 110
            }
        }
        Row {
            spacing: 8
            TText {
                el: root.page.ScaleLabel
                width: 70
            }
            TSlider {
                el: root.page.ScaleSlider
                width: 200
            }
            TNumberBox {
                el: root.page.ScaleNumberBox
                width: 110
            }
        }
        Row {
            spacing: 8
            TText {
                el: root.page.AngleLabel
                width: 70
            }
            TSlider {
                el: root.page.AngleSlider
                width: 200
            }
            TNumberBox {
                el: root.page.AngleNumberBox
                width: 110
            }
        }
        TToggleSwitch {
            el: root.page.InvertToggleSwitch
        }
        TToggleSwitch {
            el: root.page.RandomizeToggleSwitch
        }
        TToggleSwitch {
            el: root.page.VisibleOnCanvasToggleSwitch
        }
        Row {
            spacing: 8
            TButton {
                el: root.page.ImportPaperButton
            }
            TButton {
                el: root.page.ExportPapersButton
            }
            TButton {
                el: root.page.DeletePaperButton
            }
        }
        TText {
            el: root.page.NoticeTextBlock
            width: 396
            wrapMode: Text.WordWrap
        }
    }
}
