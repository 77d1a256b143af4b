import QtQuick

// The start-up screen over the whole window until the canvas has drawn its
// first frame: the splash picture at a fixed size in the window's middle,
// placed again at every resize. The application shows and removes it.
Rectangle {
    id: splash
    color: "#8a1212"

    // The page the screen was made for when it is made alone by its class name (none in the main page).
    property QtObject page: null

    // The picture's place in the window's coordinates.
    readonly property rect imageRect: Qt.rect(splashImage.x, splashImage.y, splashImage.width,
                                              splashImage.height)

    Item {
        id: splashImage
        objectName: "splashImage"
        width: 620
        height: 300
        x: Math.round((splash.width - width) / 2)
        y: Math.round((splash.height - height) / 2)
        Text {
            anchors.centerIn: parent
            text: "Tamborelle"
            color: "white"
            font.pixelSize: 48
        }
    }
}
