import QtQuick
import Tovra

// An icon in a circle.
Rectangle {
    id: button
    property string icon
    property real diameter: 42
    property var action: null

    width: diameter
    height: diameter
    radius: diameter / 2
    color: mouse.containsMouse ? Theme.borderStrong : Theme.surfaceStrong
    border.width: 1
    border.color: Theme.borderStrong
    Accessible.role: Accessible.Button

    DIcon {
        anchors.centerIn: parent
        name: button.icon
        size: 18
        color: Theme.white
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: typeof button.action === "function"
        cursorShape: Qt.PointingHandCursor
        onClicked: button.action()
    }
}
