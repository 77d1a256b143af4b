// A busy ring: spins while active.
import QtQuick
import QtQuick.Controls.Basic

BusyIndicator {
    property bool isActive: true
    readonly property QtObject templateSettings: null
    running: isActive
    visible: isActive
}
