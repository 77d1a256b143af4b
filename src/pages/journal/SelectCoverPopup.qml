// The cover chooser: the covers' pictures and names; a click picks one.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.SelectCoverPopup page
    objectName: "SelectCoverPopup"
    width: root.page.SelectCoverPopupBorder.width
    height: root.page.SelectCoverPopupBorder.height
    padding: 0
    TContainer {
        el: root.page.SelectCoverPopupBorder
        width: root.page.SelectCoverPopupBorder.width
        height: root.page.SelectCoverPopupBorder.height
        TList {
            el: root.page.CoverListView
            width: root.page.CoverListView.width
            height: root.page.CoverListView.height
            captionRole: "Title"
            pictureRole: "Image"
            pictureSize: 36
        }
    }
}
