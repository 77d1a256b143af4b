// The notice in place of the canvas when the graphics device cannot carry the
// engine: what is wrong, the two values that failed, and what would help.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.InsufficientHardwareUserControl page
    objectName: "InsufficientHardwareUserControl"
    width: 720
    height: 420
    padding: 24
    Column {
        spacing: 12
        width: 672
        Label {
            text: "This device's graphics hardware cannot run Tamborelle."
            font.pixelSize: 26
            wrapMode: Text.Wrap
            width: 672
        }
        TText {
            el: root.page.ReasonTextBlock
            width: 672
            wrapMode: Text.Wrap
        }
        Row {
            spacing: 8
            Label {
                text: "Feature level:"
            }
            TText {
                el: root.page.FeatureLevelTextBlock
            }
        }
        Row {
            spacing: 8
            Label {
                text: "Video memory:"
            }
            TText {
                el: root.page.GPUMemoryTextBlock
            }
        }
        Label {
            text: "Tamborelle needs feature level 10.0 (OpenGL 4.5 through EGL) and more than 500,000,000 bytes of video memory. Install or update the Mesa packages (libegl-mesa0, libgl1-mesa-dri) or your vendor's driver."
            wrapMode: Text.Wrap
            width: 672
        }
    }
}
