import QtQuick
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// The round badge of the update prompts: a faint disc of the accent with a thin accent ring and the
// system-update glyph at its centre; with glow it also casts a soft accent light.
Item {
    id: circle
    property real diameter: 84
    property real glyphSize: 44
    property bool glow: false

    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.ignored: true

    Effects.RectangularGlow {
        visible: circle.glow
        anchors.fill: disc
        glowRadius: circle.diameter * 0.3
        spread: 0.05
        cornerRadius: circle.diameter / 2 + glowRadius
        color: Theme.withAlpha(Theme.active, 0.28)
    }
    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: Theme.withAlpha(Theme.active, 0.12)
        border.width: 1.5
        border.color: Theme.withAlpha(Theme.active, 0.5)
    }
    DIcon {
        anchors.centerIn: parent
        name: "systemUpdate"
        size: circle.glyphSize
        color: Theme.active
    }
}
