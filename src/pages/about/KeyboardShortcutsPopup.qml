// The keyboard shortcuts: one line per row of the key map, keys then action.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.KeyboardShortcutsPopup page
    objectName: "KeyboardShortcutsPopup"
    width: 520
    height: root.page.SettingsBorder.height
    padding: 20
    TContainer {
        el: root.page.SettingsBorder
        width: 480
        Label {
            text: "Keyboard shortcuts"
            font.pixelSize: 22
        }
        TContainer {
            el: root.page.ShortcutsPanel
            width: 480
            ScrollView {
                width: 480
                height: root.page.listHeight
                clip: true
                Column {
                    spacing: 2
                    Repeater {
                        model: root.page.lines
                        Row {
                            required property var modelData
                            spacing: 12
                            Label {
                                width: 200
                                text: parent.modelData.keys
                                font.bold: true
                                wrapMode: Text.Wrap
                            }
                            Label {
                                width: 260
                                text: parent.modelData.action
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
}
