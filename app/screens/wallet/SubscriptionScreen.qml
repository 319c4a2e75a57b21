import QtQuick
import QtQuick.Controls
import Tovra

// "Plan details": what the account's entitlement holds, and the way to buy or extend a plan.
// Loads the entitlement when it opens, on Retry, and again after the plans page closes.
WalletPageFrame {
    id: page
    property var shell: null
    property bool _alive: true
    readonly property var entitlement: App.entitlement
    readonly property bool loading: entitlement.status === LoadStatus.Loading
    readonly property bool failed: entitlement.status === LoadStatus.Failure
    readonly property bool active: entitlement.hasActiveSubscription
    readonly property bool expiringSoon: entitlement.isExpiringSoon
    readonly property int addonDevices: entitlement.hasActiveAddon ? entitlement.vpnDeviceLimit - 2 : 0
    readonly property int baseDevices: entitlement.vpnDeviceLimit - addonDevices

    // Set while the plans page opened from here is above this page.
    property bool _plansOpen: false

    function openPlans() {
        _plansOpen = true
        page.StackView.view.push(Qt.resolvedUrl("../billing/BillingScreen.qml"), { shell: shell })
    }

    // The extra device slot lasts as long as the plan: an order without a cycle.
    function buyAddon() {
        _plansOpen = true
        App.checkout.clearPromo()
        page.StackView.view.push(Qt.resolvedUrl("../billing/OrderSummaryScreen.qml"),
                                 { pkg: "addon", cycle: "", useBonus: false, shell: shell })
    }

    StackView.onActivated: {
        if (_plansOpen) {
            _plansOpen = false
            App.entitlement.requestLoad()
        }
    }

    objectName: "subscriptionScreen"
    title: qsTr("Plan details")

    PayLoader {
        objectName: "subscriptionLoading"
        width: parent.width
        visible: page.loading
    }
    Column {
        objectName: "subscriptionFailure"
        width: parent.width
        visible: page.failed
        spacing: 12
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.entitlement.error !== "" ? page.entitlement.error : qsTr("Failed to load entitlement.")
            color: Theme.danger
            font: Theme.font(14, 600)
        }
        DButton {
            objectName: "subscriptionRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: DButton.Ghost
            compact: true
            text: App.locale.languageCode === "mn" ? "Дахин шалгах" : "Retry"
            action: function () { App.entitlement.requestLoad() }
        }
    }
    Column {
        width: parent.width
        visible: !page.loading && !page.failed
        spacing: 14

        DCard {
            // Without an active plan
            objectName: "statusCard"
            visible: !page.active
            width: parent.width
            padding: 24
            Column {
                width: parent.width
                spacing: 10
                Pill {
                    text: qsTr("Inactive")
                    colour: Theme.textMuted
                }
                Glyph {
                    name: "badge"
                    size: 34
                    color: Theme.textMuted
                }
                DText {
                    width: parent.width
                    textStyle: DText.CardTitle
                    size: 18
                    text: qsTr("No active plan")
                }
                DText {
                    width: parent.width
                    textStyle: DText.Body
                    text: qsTr("Get a plan to use the VPN")
                }
                DDivider { width: parent.width; margin: 4 }
                ValueRow {
                    width: parent.width
                    label: qsTr("Extra device slot")
                    text: page.entitlement.hasActiveAddon ? qsTr("Active") : qsTr("Inactive")
                    valueColour: page.entitlement.hasActiveAddon ? Theme.active : Theme.textMuted
                    valueName: "statusAddon"
                }
            }
        }
        DCard {
            // The running plan
            id: planCard
            objectName: "activePlanCard"
            visible: page.active
            width: parent.width
            padding: 24
            readonly property color tone: page.expiringSoon ? Theme.warning : Theme.active
            Column {
                width: parent.width
                spacing: 8
                Pill {
                    objectName: "planStatusPill"
                    text: page.expiringSoon ? qsTr("%1 days left").arg(page.entitlement.remainingDays) : qsTr("Active")
                    colour: planCard.tone
                }
                DText {
                    width: parent.width
                    textStyle: DText.CardTitle
                    size: 18
                    text: qsTr("Base plan")
                }
                ValueRow {
                    width: parent.width
                    visible: page.entitlement.expiresOnText !== ""
                    label: qsTr("Expires on")
                    text: page.entitlement.expiresOnText
                    valueColour: planCard.tone
                    valueName: "planExpiresOn"
                }
                ValueRow {
                    width: parent.width
                    visible: page.entitlement.remainingDays > 0
                    label: qsTr("Time left")
                    text: qsTr("%1 days").arg(page.entitlement.remainingDays)
                    valueColour: planCard.tone
                    valueName: "planTimeLeft"
                }
                DDivider { width: parent.width; margin: 4 }
                ValueRow {
                    width: parent.width
                    label: qsTr("Device access")
                    text: qsTr("%1 devices total").arg(page.entitlement.vpnDeviceLimit)
                    valueName: "planDevices"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "planDeviceSplit"
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: page.addonDevices < 1 ? qsTr("Base %1").arg(page.baseDevices)
                                                : qsTr("Base %1 · Add-on +%2").arg(page.baseDevices).arg(page.addonDevices)
                    color: Theme.textHint
                    font: Theme.font(12, 500)
                }
            }
        }
        ExpiringBanner {
            visible: page.active && page.expiringSoon
            width: parent.width
        }
        DCard {
            objectName: "addonCard"
            visible: page.active && !page.expiringSoon
            width: parent.width
            padding: 20
            Column {
                width: parent.width
                spacing: 4
                ValueRow {
                    width: parent.width
                    label: qsTr("Extra device slot")
                    text: page.entitlement.hasActiveAddon ? qsTr("Active") : qsTr("Inactive")
                    valueColour: page.entitlement.hasActiveAddon ? Theme.active : Theme.textMuted
                    valueName: "addonStatus"
                }
                DText {
                    width: parent.width
                    textStyle: DText.Body
                    size: 12
                    text: page.entitlement.hasActiveAddon ? qsTr("Ends together with your base plan")
                                                          : qsTr("Adds +2 devices to your plan")
                }
                Item { width: 1; height: 6; visible: addonBuy.visible }
                DButton {
                    id: addonBuy
                    objectName: "addonBuy"
                    visible: !page.entitlement.hasActiveAddon
                    kind: DButton.Outline
                    compact: true
                    text: qsTr("Add 2 devices")
                    action: page.buyAddon
                }
            }
        }
        FormNote {
            visible: page.active
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("One-time payment · Does not auto-renew")
        }
        DButton {
            objectName: "subscriptionPrimary"
            fullWidth: true
            text: page.expiringSoon ? qsTr("Extend now") : !page.active ? qsTr("Get a plan") : qsTr("Renew plan")
            action: page.openPlans
        }
    }

    Component.onCompleted: App.entitlement.requestLoad()
    Component.onDestruction: _alive = false
}
