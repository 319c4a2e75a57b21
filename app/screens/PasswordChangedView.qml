import QtQuick
import Tovra

// What the reset screen shows once the service took the new password: a check mark and the way
// back in.
Item {
    id: view
    property bool busy: false
    property var signIn: null

    objectName: "passwordChangedView"

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -40
        spacing: 0

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 88
            height: 88
            radius: 44
            color: Theme.withAlpha(Theme.active, 0.14)
            border.width: 1.5
            border.color: Theme.withAlpha(Theme.active, 0.45)
            DIcon {
                anchors.centerIn: parent
                name: "check"
                size: 40
                color: Theme.active
            }
        }
        Item { width: 1; height: 26 }
        Text {
            textFormat: Text.PlainText
            objectName: "passwordChangedTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Password changed")
            color: Theme.textStrong
            font: Theme.font(26, 800, -0.5)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 12 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Sign in again with your new password.")
            color: Theme.textMuted
            font: Theme.font(15, 500)
            wrapMode: Text.Wrap
        }
    }

    PrimaryButton {
        objectName: "signInWithNewPassword"
        anchors.bottom: parent.bottom
        // Clear of the notices that float at the bottom of the window.
        anchors.bottomMargin: 64
        height: 54
        text: qsTr("Sign in")
        busy: view.busy
        action: view.signIn
    }
}
