// The about popup: the version, the licence on request, the link buttons.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.AboutPopup page
    objectName: "AboutPopup"
    width: 420
    height: root.page.SettingsBorder.height
    padding: 20
    TContainer {
        el: root.page.SettingsBorder
        width: 380
        Label {
            objectName: "AboutHeaderPanel"
            width: 380
            height: 48
            text: "Tamborelle"
            font.pixelSize: 28
        }
        TContainer {
            el: root.page.AboutContentPanel
            width: 380
            TText {
                el: root.page.VersionTextBlock
                height: 32
                font.pixelSize: 16
            }
            TButton {
                el: root.page.LicenseButton
                width: 160
                height: 40
            }
            TContainer {
                el: root.page.LicensePanel
                width: 380
                ScrollView {
                    width: 380
                    height: 360
                    clip: true
                    TText {
                        el: root.page.LicenseTextBlock
                        width: 360
                        textFormat: Text.MarkdownText
                        wrapMode: Text.Wrap
                    }
                }
            }
            Row {
                spacing: 8
                TButton {
                    el: root.page.WebsiteButton
                }
                TButton {
                    el: root.page.SocialButtonA
                }
                TButton {
                    el: root.page.SocialButtonB
                }
            }
        }
    }
}
