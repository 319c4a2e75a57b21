import QtQuick
import Tovra

// The head of an invoice: what is paid for, the amount large, and an optional pill beside it.
Column {
    id: header
    property string eyebrow
    property string amount
    property string pill

    objectName: "qpayHeader"
    spacing: 6
    Eyebrow {
        width: parent.width
        label: header.eyebrow
        horizontalAlignment: Text.AlignHCenter
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        Text {
            textFormat: Text.PlainText
            objectName: "qpayAmount"
            anchors.verticalCenter: parent.verticalCenter
            text: header.amount
            color: Theme.textStrong
            font: Theme.font(32, 800, -0.8)
            Accessible.role: Accessible.StaticText
            Accessible.name: header.eyebrow + " " + header.amount
        }
        Pill {
            objectName: "qpayAmountPill"
            anchors.verticalCenter: parent.verticalCenter
            visible: header.pill !== ""
            text: header.pill
            colour: Theme.active
        }
    }
}
