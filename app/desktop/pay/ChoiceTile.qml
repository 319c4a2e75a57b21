import QtQuick
import Tovra

// A tile that is one of several choices (a package, a billing cycle, a top-up amount): the chosen
// one is tinted with the accent border. A tab stop; Return, Enter and Space choose it, and the
// kit's ring shows the keyboard focus. Children are drawn inside.
Rectangle {
    id: tile
    property bool selected: false
    property var action: null
    // How strongly the chosen tile is tinted.
    property real selectedTint: 0.16

    function press() {
        if (typeof action === "function")
            action()
    }

    radius: 12
    color: selected ? Theme.withAlpha(Theme.accent, selectedTint) : Theme.surface
    border.width: selected ? 1.5 : 1
    border.color: selected ? Theme.accent : Theme.hairline
    activeFocusOnTab: enabled
    Keys.onPressed: function (event) {
        if (Kit.isPressKey(event)) {
            event.accepted = true
            tile.press()
        }
    }
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: press()

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.press()
    }
    FocusRing { z: 1 }
}
