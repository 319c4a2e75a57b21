import QtQuick
import Tovra

// The plan-expired sheet: explains a refused connection and leads to the plans.
SheetBody {
    objectName: "accessBlockedSheet"
    property string expiryText

    tint: "#FFA348"
    fillAlpha: 0.12
    ring: Theme.withAlpha("#FFA348", 0.35)
    iconName: "alarmClock"
    iconSize: 44
    title: qsTr("Let's get you back online!")
    message: qsTr("Your plan has expired. Renew it to reconnect and keep enjoying a secure, open internet.")
    primaryText: qsTr("Buy a plan")

    Row {
        objectName: "expiryRow"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: expiryText !== ""
        height: visible ? implicitHeight : 0
        spacing: 8
        Glyph {
            anchors.verticalCenter: parent.verticalCenter
            name: "calendar"
            size: 18
            color: Theme.textMuted
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Expiry date: ") + expiryText
            color: Theme.textStrong
            font: Theme.font(14, 600)
        }
    }
}
