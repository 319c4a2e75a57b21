import QtQuick
import Tovra

// A floating notice at the bottom, green, or red for an error; a new one replaces the current one.
Rectangle {
    id: snack
    property int duration: 4000
    property bool isError: false
    readonly property string text: label.text

    function show(text, error) {
        label.text = text
        isError = error === true
        hideTimer.restart()
        opacity = 1
    }

    objectName: "snackbar"
    visible: opacity > 0
    opacity: 0
    width: Math.min(label.implicitWidth + 40, parent ? parent.width - 48 : 600)
    height: label.implicitHeight + 28
    radius: 12
    color: Theme.snackBackground
    border.width: 1
    border.color: Theme.withAlpha(isError ? Theme.danger : Theme.active, 0.25)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text
    Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: snack.isError ? "#FF5A5A" : Theme.snackText
        font: Theme.font(14, 600)
    }
    Timer {
        id: hideTimer
        interval: snack.duration
        onTriggered: snack.opacity = 0
    }
}
