import QtQuick
import Tovra

// A centred text link of the shared screens.
Item {
    id: button
    property string text
    property var action: null

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 24
    Accessible.role: Accessible.Button
    Accessible.name: text

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: Theme.withAlpha(Theme.white, mouse.containsMouse ? 0.8 : 0.6)
        font: Theme.font(15, 500)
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
