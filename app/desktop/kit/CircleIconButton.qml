import QtQuick
import QtQuick.Controls
import Tovra

// An icon in a circle. A tab stop while it has an action; Return, Enter and Space press it. Its
// label names it to accessibility and shows as a tooltip on hover.
Rectangle {
    id: button
    property string icon
    property real diameter: 42
    property var action: null
    property string label
    property color fill: Theme.surfaceStrong
    property color hoverFill: Theme.borderStrong
    property color outline: Theme.borderStrong
    property color iconColor: Theme.white
    property real iconSize: 18
    readonly property bool active: typeof action === "function"

    function press() {
        if (active)
            action()
    }

    width: diameter
    height: diameter
    radius: diameter / 2
    color: mouse.containsMouse ? hoverFill : fill
    border.width: 1
    border.color: outline
    enabled: active
    activeFocusOnTab: active
    Keys.onPressed: function (event) {
        if (Kit.isPressKey(event)) {
            event.accepted = true
            button.press()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: press()
    ToolTip.visible: label !== "" && mouse.containsMouse
    ToolTip.text: label
    ToolTip.delay: 600

    DIcon {
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: button.iconColor
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.press()
    }
    FocusRing {}
}
