import QtQuick
import Tovra

// The keyboard-focus mark around a control of the update prompts: put it inside the control.
Rectangle {
    property real inset: -3

    anchors.fill: parent
    anchors.margins: inset
    radius: 12
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: parent.activeFocus
}
