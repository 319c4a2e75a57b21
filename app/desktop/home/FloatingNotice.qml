import QtQuick
import Tovra

// A short-lived notice floating at the bottom of the window; it removes itself.
Rectangle {
    id: notice
    property alias text: label.text
    property color textColor: "#FF5A5A"
    property int showMs: 4000

    function dismiss() {
        timer.stop()
        fadeOut.start()
    }

    objectName: "floatingNotice"
    z: 1000
    width: Math.min(480, parent ? parent.width - 32 : 480)
    height: label.implicitHeight + 28
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 28 : 0
    radius: 14
    color: "#101B32"
    border.width: 1
    border.color: Theme.borderStrong
    opacity: 0
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.fill: parent
        anchors.margins: 14
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        color: notice.textColor
        font: Theme.font(14, 500)
    }

    NumberAnimation on opacity { id: fadeIn; to: 1; duration: Theme.fadeMs; running: true }
    NumberAnimation {
        id: fadeOut
        target: notice
        property: "opacity"
        to: 0
        duration: Theme.fadeMs
        onFinished: notice.destroy()
    }
    Timer {
        id: timer
        interval: notice.showMs
        running: true
        onTriggered: notice.dismiss()
    }
}
