import QtQuick
import Tovra
import "../settings/KeyActivation.js" as KeyActivation

// One signed-in device: a tile with its kind, its name over its platform and last activity, and
// at the right either the "This device" mark or Remove (busy while its sign-out runs).
DCard {
    id: card
    // {id, deviceId, deviceName, platform, lastUsedAt, current, removable}
    property var device
    property string name
    property bool revoking: false
    property var remove: function (device) {}
    readonly property string details: {
        if (!device)
            return ""
        const parts = []
        if (device.platform)
            parts.push(device.platform)
        if (device.lastUsedAt && !isNaN(device.lastUsedAt.getTime()))
            parts.push(qsTr("Last active %1").arg(Qt.formatDateTime(device.lastUsedAt, "yyyy.MM.dd HH:mm")))
        return parts.join(" · ")
    }

    objectName: "deviceCard_" + (device ? device.id : "")
    implicitHeight: 76
    padding: 16

    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 12
        color: Theme.withAlpha("#01A0FE", 0.14)
        Glyph {
            anchors.centerIn: parent
            name: card.device && card.device.current ? "desktop" : "devices"
            size: 20
            color: "#01A0FE"
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "deviceName"
            textFormat: Text.PlainText
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            text: card.name
            color: Theme.textStrong
            font: Theme.font(14.5, 600)
        }
        Text {
            objectName: "deviceDetails"
            textFormat: Text.PlainText
            width: parent.width
            visible: text !== ""
            elide: Text.ElideRight
            maximumLineCount: 1
            text: card.details
            color: Theme.textMuted
            font: Theme.font(12.5, 500)
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        Pill {
            objectName: "thisDevice"
            visible: card.device && card.device.current
            colour: "#01A0FE"
            text: qsTr("This device")
        }
        DButton {
            id: removeButton
            objectName: "removeDevice"
            visible: card.device && !card.device.current && card.device.removable
            kind: DButton.Ghost
            compact: true
            text: qsTr("Remove")
            busy: card.revoking
            action: function () { card.remove(card.device) }
            activeFocusOnTab: visible
            Accessible.name: qsTr("Remove") + " " + card.name
            Accessible.description: card.details
            Keys.onPressed: (event) => KeyActivation.press(event, removeButton)
        }
    }
}
