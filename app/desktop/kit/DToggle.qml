import QtQuick
import Tovra

// A pill switch; a tap calls the action, the owner changes `on`. A tab stop while it has an
// action; Space, Return and Enter flip it. Give it an Accessible.name where it is used.
Item {
    id: toggle
    property bool on: false
    property var action: null
    readonly property bool active: typeof action === "function"

    function press() {
        if (active)
            action()
    }

    implicitWidth: 42
    implicitHeight: 24
    enabled: active
    activeFocusOnTab: active
    Keys.onPressed: function (event) {
        if (Kit.isPressKey(event)) {
            event.accepted = true
            toggle.press()
        }
    }
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: on
    Accessible.onPressAction: press()
    Accessible.onToggleAction: press()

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
        cursorShape: Qt.PointingHandCursor
        onClicked: toggle.press()
    }
    FocusRing { controlRadius: toggle.height / 2 }
}
