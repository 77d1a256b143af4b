// An icon from an image (a file or the engine's image provider), scaled to fit.
import QtQuick

Image {
    asynchronous: true
    fillMode: Image.PreserveAspectFit
    sourceSize.width: width
    sourceSize.height: height
}
