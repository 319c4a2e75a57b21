import QtQuick
import Tovra

// The no-plan sheet: explains a refused connection and leads to the plans. An account that
// never had a plan is not told that one expired.
SheetBody {
    objectName: "accessBlockedSheet"
    property string expiryText
    property bool neverHadPlan: false

    tint: "#FFA348"
    fillAlpha: 0.12
    ring: Theme.withAlpha("#FFA348", 0.35)
    iconName: "alarmClock"
    iconSize: 44
    title: neverHadPlan ? qsTr("You don't have a plan yet") : qsTr("Let's get you back online!")
    message: neverHadPlan ? qsTr("Choose a plan to connect and enjoy a secure, open internet.")
                          : qsTr("Your plan has expired. Renew it to reconnect and keep enjoying a secure, open internet.")
    primaryText: qsTr("Buy a plan")

    Row {
        objectName: "expiryRow"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: expiryText !== "" && !neverHadPlan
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
