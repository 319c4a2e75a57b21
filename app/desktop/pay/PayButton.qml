import QtQuick
import Tovra
import "KeyActivation.js" as KeyActivation

// A kit button of the payment pages that the keyboard reaches: Tab focuses it, Enter or Space
// presses it, and a ring shows the focus.
DButton {
    id: button
    activeFocusOnTab: true
    Keys.onPressed: (event) => KeyActivation.press(event, button)

    Rectangle {
        visible: button.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: button.compact ? 13 : 16
        color: "transparent"
        border.width: 2
        border.color: Theme.withAlpha(Theme.accent, 0.8)
    }
}
