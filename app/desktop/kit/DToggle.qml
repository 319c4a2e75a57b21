import QtQuick
import Tovra

// A pill switch; a tap calls the action, the owner changes `on`.
Item {
    id: toggle
    property bool on: false
    property var action: null

    implicitWidth: 42
    implicitHeight: 24
    Accessible.role: Accessible.CheckBox
    Accessible.checked: on

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: toggle.on ? Theme.accent : Theme.toggleOffTrack
        Behavior on color { ColorAnimation { duration: Theme.toggleMs } }
    }
    Rectangle {
        width: 18
        height: 18
        radius: 9
        y: 3
        x: toggle.on ? toggle.width - width - 3 : 3
        color: toggle.on ? Theme.buttonText : Theme.white
        Behavior on x { NumberAnimation { duration: Theme.toggleMs; easing.type: Easing.OutCubic } }
        Behavior on color { ColorAnimation { duration: Theme.toggleMs } }
    }
    MouseArea {
        anchors.fill: parent
        enabled: typeof toggle.action === "function"
        cursorShape: Qt.PointingHandCursor
        onClicked: toggle.action()
    }
}
