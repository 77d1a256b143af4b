// A flyout over a FlyoutState; its content is the page's. A chosen command
// entry in it closes it, as a menu's does (the next opening shows the entries'
// states afresh); a switch entry leaves it open.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Popup {
    id: flyout
    required property FlyoutState el
    objectName: el.objectName
    visible: el.isOpen
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Pushed inside the window where its place would pass an edge.
    margins: 4
    onClosed: el.userClose()

    function closeOnChoice(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child instanceof MenuItem) {
                // A switch stays open for the next one; a command is done.
                child.triggered.connect(function() {
                    if (!child.checkable) {
                        flyout.close()
                    }
                })
            } else {
                closeOnChoice(child)
            }
        }
    }
    Component.onCompleted: closeOnChoice(contentItem)
}
