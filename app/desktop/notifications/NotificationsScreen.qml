import QtQuick
import QtQuick.Controls
import Tovra

// What the account should know, built from its own data: the plan running out or over (from the
// entitlement) and the other device that signed in last (from the sessions). A card shows only
// when its data is there.
DesktopPage {
    id: page
    property var shell: null
    // {deviceId, createdAt} of the newest other device, or an empty object.
    property var _newest: ({})

    readonly property var items: {
        const list = []
        const badge = App.entitlement.planBadge
        const expiry = App.entitlement.expiryDateText
        if ((badge === PlanBadgeStatus.LastDay || App.entitlement.isExpiringSoon) && expiry !== "")
            list.push({ kind: "planExpiring", icon: "clock", colour: "#FFA348", highlighted: true,
                        title: qsTr("Plan expiring soon"), time: expiry,
                        text: qsTr("Your plan expires on %1. Renew now.").arg(expiry) })
        else if (badge === PlanBadgeStatus.Expired && expiry !== "")
            list.push({ kind: "planExpired", icon: "clock", colour: "#FFA348", highlighted: true,
                        title: qsTr("Plan expired"), time: expiry,
                        text: qsTr("Your plan ended on %1. Renew it to connect again.").arg(expiry) })
        if (_newest.deviceId !== undefined)
            list.push({ kind: "newDevice", icon: "devices", colour: "#58AAFF", highlighted: false,
                        title: qsTr("New device connected"),
                        time: Qt.formatDate(_newest.createdAt, "yyyy.MM.dd"),
                        text: qsTr("%1 was added to your account.").arg(naming.name(_newest.deviceId, _newest.deviceName)) })
        return list
    }

    function _refresh() {
        _newest = App.devices.newestOtherDevice(App.auth.deviceId)
    }

    objectName: "notificationsScreen"
    maxWidth: 760

    DeviceNaming { id: naming }
    Connections {
        target: App.devices
        function onStateChanged() { page._refresh() }
    }
    Connections {
        target: App.auth
        function onStateChanged() { page._refresh() }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 24
            width: parent.width
            spacing: 12

            ScreenHeader {
                title: qsTr("Notifications")
            }
            Item { width: 1; height: 6 }
            Repeater {
                model: page.items
                delegate: NotificationCard {
                    required property var modelData
                    objectName: "notification_" + modelData.kind
                    width: column.width
                    icon: modelData.icon
                    colour: modelData.colour
                    title: modelData.title
                    time: modelData.time
                    text: modelData.text
                    highlighted: modelData.highlighted
                }
            }
            Column {
                objectName: "noNotifications"
                visible: page.items.length === 0
                width: parent.width
                topPadding: 40
                spacing: 12
                Glyph {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "bell"
                    size: 34
                    color: Theme.textHint
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No notifications yet.")
                    color: Theme.textMuted
                    font: Theme.font(14, 500)
                }
            }
        }
    }

    Component.onCompleted: {
        _refresh()
        App.devices.requestLoad()
        App.entitlement.requestLoad()
    }
}
