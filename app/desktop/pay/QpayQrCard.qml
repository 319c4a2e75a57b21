import QtQuick
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// The invoice's QR code on a white card with a soft mint glow and the QPay badge on its top edge:
// the service's picture, else the code drawn from the payload with the payload below it, else
// "QR code not found".
Item {
    id: card
    property string picture
    property string payload
    readonly property int shown: code.shown

    objectName: "qpayQrCard"
    implicitWidth: 250
    implicitHeight: 26 + frame.height

    Effects.RectangularGlow {
        anchors.fill: frame
        glowRadius: 18
        spread: 0.1
        cornerRadius: frame.radius + glowRadius
        color: Theme.withAlpha(Theme.active, 0.22)
    }
    Rectangle {
        id: frame
        y: 26
        width: parent.width
        height: 16 + 218 + (payloadText.visible ? payloadText.height + 10 : 0) + 16
        radius: 22
        color: "white"

        QpayQrImage {
            id: code
            objectName: "qpayQrImage"
            x: (parent.width - 218) / 2
            y: 16
            width: 218
            height: 218
            picture: card.picture
            payload: card.payload
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("QPay QR code")
        }
        TextEdit {
            // With no picture to draw from, the payload itself; selectable to copy by hand.
            objectName: "qrPayloadText"
            visible: code.shown === QpayQrImage.Nothing && card.payload !== ""
            anchors.fill: code
            anchors.margins: 12
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            verticalAlignment: TextEdit.AlignVCenter
            horizontalAlignment: TextEdit.AlignHCenter
            text: card.payload
            color: "#1B2230"
            font: Theme.font(12, 600)
            clip: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "qrMissingText"
            visible: code.shown === QpayQrImage.Nothing && card.payload === ""
            anchors.centerIn: code
            text: qsTr("QR code not found")
            color: "#5B6577"
            font: Theme.font(13, 700)
        }
        TextEdit {
            id: payloadText
            // Under a code drawn from the payload, the payload for anyone who cannot scan.
            objectName: "qrPayloadBelow"
            visible: code.shown === QpayQrImage.Drawn
            x: 16
            y: code.y + code.height + 10
            width: parent.width - 32
            height: Math.min(implicitHeight, lineMetrics.height * 6)
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            horizontalAlignment: TextEdit.AlignHCenter
            text: card.payload
            color: "#1B2230"
            font: Theme.font(10.5, 600)
            clip: true
        }
        FontMetrics {
            id: lineMetrics
            font: payloadText.font
        }
    }
    Rectangle {
        // The QPay badge
        objectName: "qpayBadge"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: 52
        height: 52
        radius: 14
        color: "white"
        border.width: 1
        border.color: "#E3E7EE"
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "QPay"
            color: "#E2231A"
            font: Theme.font(14, 800, -0.3)
        }
    }
}
