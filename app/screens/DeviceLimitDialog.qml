import QtQuick
import Tovra

// Explains why the service refused a sign-in on this device. Closes with "retry" or nothing.
Column {
    id: content
    property var dialog

    spacing: 0

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 64
        height: 64
        radius: 32
        color: Theme.accentSoft
        border.width: 1
        border.color: Theme.accentBorder
        DIcon {
            anchors.centerIn: parent
            name: "lockedDevice"
            size: 28
            color: Theme.active
        }
    }
    Item { width: 1; height: 18 }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("Device limit reached")
        color: Theme.textStrong
        font: Theme.font(20, 700)
    }
    Item { width: 1; height: 10 }
    Text {
        textFormat: Text.PlainText
        objectName: "deviceLimitText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("All device slots on your account are in use. Open the app on another signed-in device, remove one under \"My devices\", then try again. Note that you can't remove a device from here since you're not signed in.")
        color: Theme.textMuted
        font: Theme.font(14, 500)
        lineHeight: 1.45
    }
    Item { width: 1; height: 22 }
    PrimaryButton {
        objectName: "deviceLimitRetry"
        focus: true
        text: qsTr("Retry")
        action: function () { content.dialog.done("retry") }
    }
    Item { width: 1; height: 4 }
    QuietButton {
        objectName: "deviceLimitGotIt"
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Got it")
        action: function () { content.dialog.done(undefined) }
    }
}
