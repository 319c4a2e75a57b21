import QtQuick
import Tovra

// The waiting state of a QPay invoice: a spinner while the payment is awaited, the end of
// automatic checking once it stopped, and "not received yet" after a check by hand that found
// nothing. Said in place, so no floating notice covers the page's buttons.
Rectangle {
    id: box
    required property var watch
    required property string timedOutText
    property bool notReceived: false

    readonly property bool warn: watch.timedOut || notReceived
    readonly property color tone: warn ? Theme.warning : Theme.active

    objectName: "qpayStatusBox"
    height: statusRow.implicitHeight + 24
    radius: Theme.smallCardRadius
    color: Theme.withAlpha(tone, 0.08)
    border.width: 1
    border.color: Theme.withAlpha(tone, 0.3)
    Accessible.role: Accessible.StaticText
    Accessible.name: (statusTitle.visible ? statusTitle.text + " " : "") + statusText.text

    Row {
        id: statusRow
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 12
        Item {
            width: 20
            height: 20
            DSpinner {
                visible: !box.watch.timedOut
                anchors.centerIn: parent
                size: 16
                color: Theme.active
            }
            DIcon {
                visible: box.watch.timedOut
                anchors.centerIn: parent
                name: "info"
                size: 18
                color: Theme.warning
            }
        }
        Column {
            width: parent.width - 32
            spacing: 3
            Text {
                id: statusTitle
                textFormat: Text.PlainText
                objectName: "qpayStatusTitle"
                width: parent.width
                visible: !box.watch.timedOut
                wrapMode: Text.Wrap
                text: qsTr("Waiting for the payment…")
                color: Theme.active
                font: Theme.font(13, 700)
            }
            Text {
                id: statusText
                textFormat: Text.PlainText
                objectName: "qpayStatusText"
                width: parent.width
                wrapMode: Text.Wrap
                text: box.watch.timedOut ? box.timedOutText
                                         : box.notReceived ? qsTr("Payment hasn't been received yet.")
                                                           : qsTr("This screen updates automatically once paid.")
                color: box.warn ? Theme.warning : Theme.textMuted
                font: Theme.font(12, 500)
                lineHeight: Theme.baseLineHeight
            }
        }
    }
}
