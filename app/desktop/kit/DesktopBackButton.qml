import QtQuick
import Tovra

// "Back" on the desktop pages: pops the current page when there is one below it.
DButton {
    id: back
    kind: DButton.Ghost
    compact: true
    icon: "arrowLeft"
    text: qsTr("Back")
    action: function () { Kit.popCurrent(back) }
}
