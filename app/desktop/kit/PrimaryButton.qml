import QtQuick
import Tovra

// The full-width filled button of the shared screens. Busy shows a spinner and ignores presses. A
// tab stop while it has an action; Return, Enter and Space press it.
Rectangle {
    id: button
    property string text
    property bool busy: false
    property var action: null
    readonly property bool active: typeof action === "function" && !busy

    function press() {
        if (active)
            action()
    }

    objectName: "primaryButton"
    width: parent ? parent.width : implicitWidth
    implicitHeight: 54
    radius: 16
    color: mouse.pressed ? Qt.darker(Theme.primary, 1.12) : mouse.containsMouse ? Qt.lighter(Theme.primary, 1.08) : Theme.primary
    opacity: action || busy ? 1 : 0.5
    Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }
    enabled: typeof action === "function" || busy
    activeFocusOnTab: enabled
    Keys.onPressed: function (event) {
        if (Kit.isPressKey(event)) {
            event.accepted = true
            button.press()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: press()

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !button.busy
        text: button.text
        color: Theme.textOnPrimary
        font: Theme.font(16, 700)
    }
    DSpinner {
        objectName: "buttonSpinner"
        anchors.centerIn: parent
        visible: button.busy
        size: 22
        color: Theme.textOnPrimary
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.active
        cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.press()
    }
    FocusRing {}
}
