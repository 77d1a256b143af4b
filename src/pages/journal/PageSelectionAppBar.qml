// The page strip: the journal's pages side by side; a click turns to a page,
// a page dragged onto another place moves it there.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.PageSelectionAppBar page
    objectName: "PageSelectionAppBar"
    width: root.page.PageSelectionListView.width
    height: 180
    padding: 0
    TList {
        el: root.page.PageSelectionListView
        orientation: ListView.Horizontal
        width: root.page.PageSelectionListView.width
        height: 180
        spacing: 6
    }
}
