import QtQuick
import Tovra

// A centred text link of the shared screens. A tab stop while it has an action; Return, Enter and
// Space press it.
Item {
    id: button
    property string text
    property var action: null
    readonly property bool active: typeof action === "function"

    function press() {
        if (active)
            action()
    }

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 24
    enabled: active
    activeFocusOnTab: active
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
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: button.text
        color: Theme.withAlpha(Theme.white, mouse.containsMouse ? 0.8 : 0.6)
        font: Theme.font(15, 500)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.press()
    }
    FocusRing { offset: -4; controlRadius: 10 }
}
