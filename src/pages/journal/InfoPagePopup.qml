// The page information: title, times and the page's edit counters, each
// counter named by its slot.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.InfoPagePopup page
    objectName: "InfoPagePopup"
    width: 400
    height: 300
    padding: 16
    Column {
        spacing: 8
        width: 368
        TTextBox {
            el: root.page.PageTitleTextBox
            width: 368
        }
        Row {
            spacing: 24
            TContainer {
                el: root.page.CreationTimePanel
                Label {
                    text: "Created"
                }
                TText {
                    el: root.page.CreationTimeText
                }
            }
            TContainer {
                el: root.page.ModificationTimePanel
                Label {
                    text: "Modified"
                }
                TText {
                    el: root.page.ModificationTimeText
                }
            }
        }
        Grid {
            columns: 8
            columnSpacing: 10
            rowSpacing: 2
            Label {
                text: "Counter 0"
            }
            TText {
                el: root.page.StatisticText0
            }
            Label {
                text: "Counter 1"
            }
            TText {
                el: root.page.StatisticText1
            }
            Label {
                text: "Counter 2"
            }
            TText {
                el: root.page.StatisticText2
            }
            Label {
                text: "Counter 3"
            }
            TText {
                el: root.page.StatisticText3
            }
            Label {
                text: "Counter 4"
            }
            TText {
                el: root.page.StatisticText4
            }
            Label {
                text: "Counter 5"
            }
            TText {
                el: root.page.StatisticText5
            }
            Label {
                text: "Counter 6"
            }
            TText {
                el: root.page.StatisticText6
            }
            Label {
                text: "Counter 7"
            }
            TText {
                el: root.page.StatisticText7
            }
            Label {
                text: "Counter 9"
            }
            TText {
                el: root.page.StatisticText9
            }
            Label {
                text: "Counter 12"
            }
            TText {
                el: root.page.StatisticText12
            }
            Label {
                text: "Counter 13"
            }
            TText {
                el: root.page.StatisticText13
            }
            Label {
                text: "Counter 14"
            }
            TText {
                el: root.page.StatisticText14
            }
            Label {
                text: "Counter 15"
            }
            TText {
                el: root.page.StatisticText15
            }
            Label {
                text: "Counter 29"
            }
            TText {
                el: root.page.StatisticText29
            }
            Label {
                text: "Counter 31"
            }
            TText {
                el: root.page.StatisticText31
            }
            Label {
                text: "Counter 34"
            }
            TText {
                el: root.page.StatisticText34
            }
        }
    }
}
