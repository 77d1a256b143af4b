// A combo box over a ComboBoxState; closing its list is the state's dropDownClosed.
// Its drop-down is drawn as the program's style (Fusion, Qt's default here)
// draws it, but its list, scroll bar and frame are built the first time it
// opens: most combo boxes of a page are never opened, and those parts cost
// nearly as much to make as the box itself.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Fusion
import QtQuick.Controls.Fusion.impl
import QtQuick.Templates as T
import Tamborelle.Markup

ComboBox {
    id: box
    required property ComboBoxState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    model: el.items
    currentIndex: el.selectedIndex
    // Set before the drop-down shows, so that the box finds its list when it opens.
    property bool dropDownBuilt: false
    onActivated: el.userSelect(currentIndex)

    popup: T.Popup {
        width: box.width
        height: Math.min(contentItem.implicitHeight + 2, box.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 1
        onAboutToShow: box.dropDownBuilt = true
        onClosed: box.el.userCloseDropDown()

        contentItem: Loader {
            active: box.dropDownBuilt
            sourceComponent: ListView {
                clip: true
                implicitHeight: contentHeight
                model: box.delegateModel
                currentIndex: box.highlightedIndex
                highlightRangeMode: ListView.ApplyRange
                highlightMoveDuration: 0

                T.ScrollBar.vertical: ScrollBar {}
            }
        }

        background: Loader {
            active: box.dropDownBuilt
            sourceComponent: Rectangle {
                color: box.popup.palette.window
                border.color: Fusion.outline(box.palette)

                Rectangle {
                    z: -1
                    x: 1
                    y: 1
                    width: parent.width
                    height: parent.height
                    color: box.palette.shadow
                    opacity: 0.2
                }
            }
        }
    }
}
