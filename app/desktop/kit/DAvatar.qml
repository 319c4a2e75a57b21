import QtQuick
import Tovra

// Initials in a circle.
Rectangle {
    property string initials

    width: 48
    height: 48
    radius: 24
    color: Theme.mintSoft
    border.width: 1
    border.color: Theme.withAlpha(Theme.accent, 0.25)
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: parent.initials
        color: Theme.accent
        font: Theme.font(19.2, 800)
    }
}
