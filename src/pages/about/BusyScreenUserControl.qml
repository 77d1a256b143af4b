// The busy screen: a spinning ring and what the program is busy with.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.BusyScreenUserControl page
    objectName: "BusyScreenUserControl"
    width: 360
    height: 160
    padding: 20
    Row {
        anchors.centerIn: parent
        spacing: 20
        BusyIndicator {
            objectName: "BusyProgressRing"
            running: true
            width: 64
            height: 64
        }
        TText {
            el: root.page.BusyTextBlock
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 20
        }
    }
}
