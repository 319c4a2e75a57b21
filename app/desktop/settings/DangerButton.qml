import QtQuick
import Tovra

// The full-width red button of the confirmation dialogs. Busy shows a small white spinner
// instead of the label and ignores presses.
Rectangle {
    id: button
    property string text
    property bool busy: false
    property var action: null
    readonly property bool active: typeof action === "function" && !busy && enabled

    function _run() {
        if (active)
            action()
    }

    width: parent ? parent.width : implicitWidth
    implicitHeight: 50
    radius: height / 2
    color: mouse.pressed ? Qt.darker("#FF5A5A", 1.12) : mouse.containsMouse || activeFocus ? Qt.lighter("#FF5A5A", 1.08) : "#FF5A5A"
    border.width: activeFocus ? 2 : 0
    border.color: Theme.white
    opacity: active || busy ? 1 : 0.5
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: _run()
    Keys.onReturnPressed: _run()
    Keys.onEnterPressed: _run()
    Keys.onSpacePressed: _run()

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !button.busy
        text: button.text
        color: Theme.white
        font: Theme.font(15, 700)
    }
    DSpinner {
        objectName: "buttonSpinner"
        anchors.centerIn: parent
        visible: button.busy
        size: 18
        color: Theme.white
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.active
        cursorShape: Qt.PointingHandCursor
        onClicked: button._run()
    }
}
