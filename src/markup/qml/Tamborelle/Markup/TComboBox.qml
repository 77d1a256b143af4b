// A combo box over a ComboBoxState; closing its list is the state's dropDownClosed.
// Its drop-down is drawn as the program's style (Qt's Basic style, chosen at
// build time: its controls are the cheapest to make) draws it, but its list,
// scroll bar and frame are made the first time it
// opens: most combo boxes of a page are never opened, and those parts cost
// nearly as much to make as the box itself. They are made as children of the
// drop-down, so they go at once with the box and its page (a Loader would
// leave its item to a later turn of the event loop, which may never come).
import QtQuick
import QtQuick.Controls.Basic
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
    onActivated: el.userSelect(currentIndex)
    // Items the state collapses take no room in the drop-down.
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        // qmllint disable unqualified
        width: box.popup.width - 2
        text: modelData
        highlighted: box.highlightedIndex === index
        visible: !box.el.hiddenItems.includes(index)
        // qmllint enable unqualified
        height: visible ? implicitHeight : 0
    }

    // Made on the first opening, with the box as their combo.
    property bool dropDownBuilt: false
    property Component dropDownList: ListView {
        required property T.ComboBox combo
        clip: true
        implicitHeight: contentHeight
        model: combo.delegateModel
        currentIndex: combo.highlightedIndex
        highlightRangeMode: ListView.ApplyRange
        highlightMoveDuration: 0

        T.ScrollBar.vertical: ScrollBar {}
    }
    property Component dropDownFrame: Rectangle {
        required property T.ComboBox combo
        color: combo.palette.window
        border.color: combo.palette.dark
    }

    // The drop-down is as wide as its longest entry needs, at least as wide as
    // the box, and stays inside the window: no entry is cut short.
    FontMetrics {
        id: entryMetrics
        font: box.font
    }
    readonly property real widestEntry: {
        let widest = 0
        const items = box.el.items
        for (let i = 0; i < items.length; ++i) {
            widest = Math.max(widest, entryMetrics.advanceWidth(items[i]))
        }
        return Math.ceil(widest)
    }
    popup: T.Popup {
        // The delegate's own padding (12 each side in the Basic style) and the frame.
        width: Math.min(Math.max(box.width, box.widestEntry + 24 + 2 + 4), box.Window.width - leftMargin - rightMargin)
        height: Math.min(contentItem.implicitHeight + 2, box.Window.height - topMargin - bottomMargin)
        y: box.height
        topMargin: 6
        bottomMargin: 6
        leftMargin: 6
        rightMargin: 6
        padding: 1
        onAboutToShow: {
            if (!box.dropDownBuilt) {
                box.dropDownBuilt = true;
                contentItem = box.dropDownList.createObject(box.popup, {combo: box});
                background = box.dropDownFrame.createObject(box.popup, {combo: box});
            }
        }
        onClosed: box.el.userCloseDropDown()
    }
}
