// The swatch palette: a title with the options and close buttons, the tiles
// (the last one "Add Swatch"), the tile's context menu at the pointer, the
// options menu under its button and the notice of a full palette.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.ColorSwatchPaletteView page
    objectName: "ColorSwatchPaletteView"
    width: 300
    height: 300
    padding: 8
    TContainer {
        el: root.page.SwatchBorder
        spacing: 6
        Row {
            spacing: 6
            TText {
                el: root.page.SwatchTitleText
                width: 78
                font.pixelSize: 16
            }
            TButton {
                el: root.page.EditColorButton
                width: 64
                height: 28
            }
            TButton {
                el: root.page.SwatchOptionsButton
                width: 70
                height: 28
            }
            TButton {
                el: root.page.CloseSwatchesButton
                width: 54
                height: 28
            }
        }
        TGrid {
            el: root.page.SwatchGridView
            width: 284
            height: 240
            tileSize: 40
            colorRole: "ColorBrush"
            captionRole: "Name"
            markerRole: "IsLastColor"
        }
    }
    TFlyout {
        el: root.page.ColorSwatchContextMenu
        x: root.page.contextMenuAt.x
        y: root.page.contextMenuAt.y
        padding: 4
        Column {
            TMenuItem {
                el: root.page.DeleteSwatchMenuItem
                width: 180
                height: 32
            }
        }
    }
    TFlyout {
        el: root.page.SwatchOptionsMenu
        x: 60
        y: 40
        padding: 4
        Column {
            TMenuItem {
                el: root.page.AddCurrentColorMenuItem
                width: 210
                height: 32
            }
            TMenuItem {
                el: root.page.DeleteSelectedSwatchMenuItem
                width: 210
                height: 32
            }
            TMenuItem {
                el: root.page.ImportSwatchesMenuItem
                width: 210
                height: 32
            }
            TMenuItem {
                el: root.page.ExportSwatchesMenuItem
                width: 210
                height: 32
            }
            TMenuItem {
                el: root.page.DeleteAllSwatchesMenuItem
                width: 210
                height: 32
            }
        }
    }
    TFlyout {
        el: root.page.ColorSwatchMaxColorsFlyout
        x: 20
        y: 120
        padding: 10
        TText {
            el: root.page.MaxColorsText
            width: 230
            wrapMode: Text.WordWrap
        }
    }
}
