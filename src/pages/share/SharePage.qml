// Both share pages: the shared file's name, its preview (pictures only) and
// the Share button at the foot.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.SharePageBase page
    objectName: "SharePage"
    width: 380
    height: 440
    padding: 16
    Column {
        spacing: 12
        width: 348
        Label {
            objectName: "ShareHeading"
            text: "Share with Tamborelle"
            font.pixelSize: 22
        }
        TText {
            el: root.page.FileNameText
            width: 348
            elide: Text.ElideMiddle
            font.pixelSize: 14
        }
        Item {
            objectName: "PreviewArea"
            width: 348
            height: 300
            TContainer {
                el: root.page.PreviewPanel
                width: 348
                height: 300
                TImage {
                    el: root.page.PreviewImage
                    width: 348
                    height: 300
                    sourceSize.width: 300
                    sourceSize.height: 300
                }
            }
        }
    }
    // 20 pixels above the window's foot, across its middle.
    TButton {
        el: root.page.ShareButton
        width: 120
        height: 40
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
    }
}
