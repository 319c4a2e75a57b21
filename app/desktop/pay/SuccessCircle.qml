import QtQuick
import Tovra

// The mint check circle of a completed payment.
Rectangle {
    implicitWidth: 84
    implicitHeight: 84
    radius: width / 2
    color: Theme.withAlpha(Theme.active, 0.12)
    border.width: 1.5
    border.color: Theme.withAlpha(Theme.active, 0.35)
    Accessible.ignored: true
    Glyph {
        anchors.centerIn: parent
        name: "checkCircle"
        size: 40
        color: Theme.active
    }
}
