// A list whose rows are reordered by dragging: a row dragged over another
// takes its place at once; at the drop, reordered(order) reports the new order
// as the model rows in their new places (order[i] is the model row now i-th),
// and the drop is handled (the model itself is not moved: its owner applies
// the order). Rows are made by rowDelegate, which sees modelData/model, index.
import QtQuick
import QtQml.Models

ListView {
    id: list
    property Component rowDelegate
    property real rowHeight: 40
    // The rows' model (a list model or an array).
    property var sourceModel
    signal reordered(var order)
    clip: true
    spacing: 2

    function currentOrder() {
        const order = [];
        for (let i = 0; i < visualModel.items.count; ++i) {
            order.push(visualModel.items.get(i).model.index);
        }
        return order;
    }

    model: DelegateModel {
        id: visualModel
        model: list.sourceModel
        delegate: DropArea {
            id: slot
            required property int index
            property int visualIndex: DelegateModel.itemsIndex
            // Qt 6.4's qmllint takes this file's ids, used inside a component, for unqualified names.
            // qmllint disable unqualified
            width: list.width
            height: list.rowHeight
            // qmllint enable unqualified
            onDropped: drop => drop.accept(Qt.MoveAction)
            onEntered: drag => {
                const from = drag.source.visualIndex;
                if (from !== undefined && from !== slot.visualIndex) {
                    visualModel.items.move(from, slot.visualIndex);
                }
            }
            Item {
                id: row
                objectName: "row" + slot.index
                property alias visualIndex: slot.visualIndex
                width: slot.width
                height: slot.height
                Drag.active: dragArea.drag.active
                Drag.source: row
                Drag.hotSpot.x: width / 2
                Drag.hotSpot.y: height / 2
                states: State {
                    when: dragArea.drag.active
                    // Qt 6.4's qmllint takes this file's ids, used inside a component, for unqualified names.
                    // qmllint disable unqualified
                    ParentChange { target: row; parent: list }
                    // qmllint enable unqualified
                    PropertyChanges { row.z: 10 }
                }
                Loader {
                    anchors.fill: parent
                    // Qt 6.4's qmllint takes this file's ids, used inside a component, for unqualified names.
                    // qmllint disable unqualified
                    sourceComponent: list.rowDelegate
                    // qmllint enable unqualified
                    property int index: slot.index
                }
                MouseArea {
                    id: dragArea
                    anchors.fill: parent
                    drag.target: row
                    drag.axis: Drag.YAxis
                    onReleased: {
                        row.Drag.drop();
                        row.x = 0;
                        row.y = 0;
                        // Qt 6.4's qmllint takes this file's ids, used inside a component, for unqualified names.
                        // qmllint disable unqualified
                        list.reordered(list.currentOrder());
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }
}
