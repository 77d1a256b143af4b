// The tutorial page: a heading, the tutorials by title and the chosen one's address.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.TutorialGrid page
    objectName: "TutorialGrid"
    width: 800
    height: 600
    padding: 20
    TContainer {
        el: root.page.TutorialBorder
        width: 760
        TContainer {
            el: root.page.TutorialHeaderPanel
            width: 760
            TText {
                el: root.page.TutorialTitleText
                font.pixelSize: 24
            }
            TText {
                el: root.page.VideoAddressText
                width: 760
                elide: Text.ElideMiddle
            }
        }
        TContainer {
            el: root.page.TutorialListPanel
            width: 760
            TList {
                el: root.page.TutorialListView
                width: 760
                height: 470
                captionRole: "Title"
            }
        }
    }
}
