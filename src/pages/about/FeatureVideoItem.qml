// A feature video's tile: its title.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.FeatureVideoItem page
    objectName: "FeatureVideoItem"
    width: 240
    height: 60
    TText {
        el: root.page.TitleTextBlock
        anchors.centerIn: parent
    }
}
