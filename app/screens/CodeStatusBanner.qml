import QtQuick
import Tovra

// The state of the reset code above the form: green with the time left while the code may be
// used, red once it expired or too many codes were refused.
Rectangle {
    id: banner
    property bool invalidated: false
    property bool expired: false
    property int attemptLimit: 5
    // mm:ss
    property string remaining
    readonly property bool needsNewCode: invalidated || expired
    readonly property color tone: needsNewCode ? Theme.danger : Theme.active

    objectName: "codeStatusBanner"
    width: parent ? parent.width : 460
    implicitHeight: Math.max(52, message.implicitHeight + 28)
    radius: 14
    color: Theme.withAlpha(tone, 0.08)
    border.width: 1
    border.color: Theme.withAlpha(tone, 0.30)
    Accessible.role: Accessible.StaticText
    Accessible.name: message.text

    DIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: banner.needsNewCode ? "alert" : "timer"
        size: 20
        color: banner.tone
    }
    Text {
        id: message
        textFormat: Text.PlainText
        objectName: "codeStatusText"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: banner.invalidated
              ? qsTr("The code was invalidated after %1 incorrect attempts. Tap \"%2\" to get a new one.")
                    .arg(banner.attemptLimit).arg(qsTr("Resend code"))
              : banner.expired
              ? qsTr("The code has expired. Tap \"%1\" to get a new one.").arg(qsTr("Resend code"))
              : qsTr("Expires in %1").arg(banner.remaining)
        color: banner.needsNewCode ? Theme.danger : Theme.textStrong
        font: Theme.font(13, 600)
        lineHeight: 1.3
        wrapMode: Text.Wrap
    }
}
