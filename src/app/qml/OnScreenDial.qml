// The on-screen dial: a puck that rests in its dock at the window's right
// edge, a quarter of the way down. Dragged by its middle onto the canvas it rests on the screen (its
// centre and bounds go to the dial as the contact), moved it moves the
// contact, dragged back into the dock it leaves the screen. Dragged along its
// rim it turns; tapped it clicks; held still it holds.
import QtQuick

Item {
    id: root
    objectName: "onScreenDialLayer"

    readonly property real diameter: 96
    readonly property real dockX: width - diameter - 16
    // A quarter down the right edge: the middle of the edge is the next-page button's.
    readonly property real dockY: height / 4 - diameter / 2
    property bool onCanvas: false
    readonly property real centreX: puck.x + diameter / 2
    readonly property real centreY: puck.y + diameter / 2

    function inDock(cx, cy) {
        return cx > dockX - 8 && cx < dockX + diameter + 8 && cy > dockY - 8 && cy < dockY + diameter + 8
    }

    Rectangle {
        objectName: "dialDock"
        x: root.dockX - 6
        y: root.dockY - 6
        width: root.diameter + 12
        height: root.diameter + 12
        radius: width / 2
        color: "transparent"
        border.color: "#60ffffff"
        border.width: 2
    }

    Rectangle {
        id: puck
        objectName: "onScreenDial"
        // The canvas takes no pointer under the puck.
        property bool coversCanvas: true
        width: root.diameter
        height: root.diameter
        radius: width / 2
        x: root.dockX
        y: root.dockY
        color: root.onCanvas ? "#c0303848" : "#e0303848"
        border.color: "#d0d8e8"
        border.width: 3

        // The rim's marker shows the turn.
        property real angle: 0
        Rectangle {
            width: 8
            height: 18
            radius: 3
            color: "#ffb000"
            x: puck.width / 2 - 4 + Math.sin(puck.angle * Math.PI / 180) * (puck.width / 2 - 14)
            y: puck.height / 2 - 9 - Math.cos(puck.angle * Math.PI / 180) * (puck.height / 2 - 14)
        }
        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.45
            height: width
            radius: width / 2
            color: "#405060"
        }

        MouseArea {
            id: area
            anchors.fill: parent
            property bool rim: false
            property bool moved: false
            property bool held: false
            property real lastAngle: 0
            property point grab

            function angleAt(mx, my) {
                return Math.atan2(my - puck.height / 2, mx - puck.width / 2) * 180 / Math.PI
            }

            onPressed: function(mouse) {
                const dx = mouse.x - puck.width / 2
                const dy = mouse.y - puck.height / 2
                rim = Math.sqrt(dx * dx + dy * dy) > puck.width * 0.3
                moved = false
                held = false
                lastAngle = angleAt(mouse.x, mouse.y)
                grab = Qt.point(mouse.x, mouse.y)
                if (!rim) {
                    holdTimer.restart()
                }
            }
            onPositionChanged: function(mouse) {
                if (rim) {
                    const a = angleAt(mouse.x, mouse.y)
                    let delta = a - lastAngle
                    if (delta > 180) delta -= 360
                    if (delta <= -180) delta += 360
                    lastAngle = a
                    puck.angle += delta
                    dial.rotate(delta, root.onCanvas, root.centreX, root.centreY, root.diameter, root.diameter)
                    return
                }
                if (!moved && Math.abs(mouse.x - grab.x) + Math.abs(mouse.y - grab.y) < 6) {
                    return
                }
                moved = true
                holdTimer.stop()
                const p = mapToItem(root, mouse.x, mouse.y)
                puck.x = p.x - grab.x
                puck.y = p.y - grab.y
                const there = !root.inDock(root.centreX, root.centreY)
                if (there && !root.onCanvas) {
                    root.onCanvas = true
                    dial.contactStarted(root.centreX, root.centreY, root.diameter, root.diameter)
                } else if (there) {
                    dial.contactMoved(root.centreX, root.centreY, root.diameter, root.diameter)
                } else if (root.onCanvas) {
                    root.onCanvas = false
                    dial.contactEnded()
                }
            }
            onReleased: {
                holdTimer.stop()
                if (!rim && !moved) {
                    dial.click()  // after a hold, the click the dial's menus swallow
                }
                if (!root.onCanvas) {
                    puck.x = root.dockX
                    puck.y = root.dockY
                }
            }
            Timer {
                id: holdTimer
                interval: 500
                onTriggered: {
                    area.held = true
                    dial.hold()
                }
            }
        }
    }
}
