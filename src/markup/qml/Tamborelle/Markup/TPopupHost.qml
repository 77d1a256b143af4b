// A popup over a PopupHostState that shows another page: placed by the
// state's offsets, open while the state is; the page's tree is loaded while it
// is open (the Loader) and unloaded when it closes. Escape closes it, and so
// does a press outside unless its state says it stays (lightDismiss). Its palette gives the pages (Qt's Basic style, whose own panes
// are white) a grey pane that stands apart from a white page, a visible button
// face and the accent for filled tracks and checked states.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup

Popup {
    id: host
    required property PopupHostState el
    objectName: el.objectName
    x: el.horizontalOffset
    y: el.verticalOffset
    visible: el.isOpen
    padding: 0
    // Kept inside the window whatever its offsets say.
    margins: 0
    palette.window: "#efefef"
    palette.button: "#d9d9d9"
    palette.dark: Theme.selectedForgroundBrush
    closePolicy: el.lightDismiss ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.CloseOnEscape
    onClosed: el.userClose()
    Loader {
        active: host.el.isOpen
        sourceComponent: Component {
            PageContent {
                // Qt 6.4's qmllint takes this file's ids, used inside a component, for unqualified names.
                // qmllint disable unqualified
                page: host.el.page
                // qmllint enable unqualified
            }
        }
    }
}
