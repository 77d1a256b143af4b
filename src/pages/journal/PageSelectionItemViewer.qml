// One page of the strip: its picture over its title.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Item {
    id: root
    required property Pages.PageSelectionItemViewer page
    objectName: "PageSelectionItemViewer"
    implicitWidth: 200
    implicitHeight: 172
    TImage {
        el: root.page.PageThumbnailImage
        width: 200
        height: 146
    }
    TText {
        el: root.page.PageTitleText
        y: 150
        width: 200
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
}
