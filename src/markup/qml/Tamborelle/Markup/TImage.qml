// An image over an ImageState.
import QtQuick
import Tamborelle.Markup

Image {
    required property ImageState el
    objectName: el.objectName
    visible: el.visible
    source: el.source
    fillMode: Image.PreserveAspectFit
}
