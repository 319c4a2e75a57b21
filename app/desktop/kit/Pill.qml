import QtQuick
import Tovra

// A small capsule label in the given colour.
Rectangle {
    property string text
    property color colour: Theme.accent

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: Theme.withAlpha(colour, 0.12)
    border.width: 1
    border.color: Theme.withAlpha(colour, 0.25)
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: parent.text
        color: parent.colour
        font: Theme.font(10, 800)
    }
}
