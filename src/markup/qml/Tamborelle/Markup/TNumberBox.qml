// A number box over a NumberBoxState: shows the state's formatted value;
// what is typed goes to the state on Enter or when the box loses focus, and the
// box shows the state again (a refused text snaps back).
import QtQuick
import QtQuick.Controls
import Tamborelle.Markup

TextField {
    required property NumberBoxState el
    objectName: el.objectName
    enabled: el.enabled
    visible: el.visible
    text: el.text
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    onEditingFinished: el.userSetText(text)
}
