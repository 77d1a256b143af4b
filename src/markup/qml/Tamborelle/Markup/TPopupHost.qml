// A popup over a PopupHostState that shows another page: placed by the
// state's offsets, open while the state is; the page's tree is loaded while it
// is open (the Loader) and unloaded when it closes. Escape or a press outside
// closes it, unless its state says it stays while the canvas is used
// (lightDismiss: the program closes it). Its palette gives the pages (Qt's Basic style, whose own panes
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
    closePolicy: el.lightDismiss ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    onClosed: el.userClose()
    // A page taller than the window (the popup is kept inside it) scrolls
    // there by its bar or the wheel; the page's own drags stay its own.
    Flickable {
        id: scroller
        anchors.fill: parent
        implicitWidth: pageLoader.width
        implicitHeight: pageLoader.height
        contentWidth: pageLoader.width
        contentHeight: pageLoader.height
        clip: contentHeight > height + 0.5
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height + 0.5 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        WheelHandler {
            enabled: scroller.contentHeight > scroller.height + 0.5
            onWheel: function(event) {
                scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height,
                                                         scroller.contentY - event.angleDelta.y / 2))
            }
        }
        Loader {
            id: pageLoader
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
}
