import QtQuick
import Tovra

// Under the reset form: the seconds until another code may be asked for, then the button that
// asks for it.
Item {
    id: line
    property bool waiting: true
    property int secondsLeft: 0
    property bool busy: false
    property var action: null
    readonly property bool canPress: !waiting && !busy

    function press() {
        if (canPress && typeof action === "function")
            action()
    }

    width: parent ? parent.width : 460
    implicitHeight: 28

    Text {
        textFormat: Text.PlainText
        objectName: "resendCountdown"
        visible: line.waiting
        anchors.centerIn: parent
        text: qsTr("Resend code (%1s)").arg(line.secondsLeft)
        color: Theme.textHint
        font: Theme.font(14, 600)
    }
    Text {
        id: button
        textFormat: Text.PlainText
        objectName: "resendButton"
        visible: !line.waiting
        anchors.centerIn: parent
        text: qsTr("Resend code")
        color: Theme.active
        opacity: line.busy ? 0.5 : 1
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: 700
        font.underline: activeFocus || mouse.containsMouse
        activeFocusOnTab: visible
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                event.accepted = true
                line.press()
            }
        }
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: line.press()
        MouseArea {
            id: mouse
            anchors.fill: parent
            anchors.margins: -6
            hoverEnabled: true
            enabled: line.canPress
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: line.press()
        }
    }
}
