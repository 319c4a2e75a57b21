import QtQuick
import Tovra
import "KeyActivation.js" as KeyActivation

// The Profile tab: who is signed in, the account's plan, devices and rewards, sign-out and
// deletion. Rows whose page this build does not have yet stay hidden.
Column {
    id: form
    required property var settings
    readonly property var shell: settings.shell

    spacing: 16

    PageHead {
        width: parent.width
        title: qsTr("Profile")
    }

    DCard {
        objectName: "profileCard"
        width: parent.width
        implicitHeight: 88
        DAvatar {
            id: avatar
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            initials: App.account.initials
            Accessible.ignored: true
        }
        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 16
            anchors.right: edit.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "profileName"
                width: parent.width
                elide: Text.ElideRight
                text: App.account.displayName
                color: Theme.textStrong
                font: Theme.font(18, 700)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "profileEmail"
                width: parent.width
                visible: App.auth.email !== ""
                elide: Text.ElideRight
                text: App.auth.email
                color: Theme.textMuted
                font: Theme.font(13, 500)
            }
        }
        DButton {
            id: edit
            objectName: "editProfileButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            kind: DButton.Outline
            compact: true
            icon: "edit"
            text: qsTr("Edit")
            action: function () { form.settings.open("EditProfileScreen.qml") }
            activeFocusOnTab: true
            Keys.onPressed: (event) => KeyActivation.press(event, edit)
        }
    }

    MenuCard {
        objectName: "accountMenu"
        width: parent.width
        SettingsRow {
            objectName: "rowBuyPlan"
            width: parent.width
            visible: form.shell.canOpen("billing")
            icon: "card"
            title: qsTr("Buy a plan")
            action: function () { form.shell.openRoute("billing") }
        }
        SettingsRow {
            objectName: "rowPlanDetails"
            width: parent.width
            visible: form.shell.canOpen("subscription")
            icon: "shield"
            title: qsTr("Plan details")
            trailing: App.entitlement.planLabel
            action: function () { form.shell.openRoute("subscription") }
        }
        SettingsRow {
            objectName: "rowDevices"
            width: parent.width
            icon: "devices"
            title: qsTr("My devices")
            // VPN slots in use, not devices signed in: a signed-in device without the VPN uses none.
            trailing: qsTr("VPN %1 / %2").arg(App.devices.vpnSlotsUsed).arg(App.entitlement.vpnDeviceLimit)
            action: function () { form.shell.openRoute("devices") }
        }
        SettingsRow {
            objectName: "rowWallet"
            width: parent.width
            visible: form.shell.canOpen("wallet")
            icon: "addCard"
            title: qsTr("Wallet")
            trailing: App.wallet.hasWallet ? App.wallet.balanceFormatted : ""
            action: function () { form.shell.openRoute("wallet") }
        }
        SettingsRow {
            objectName: "rowRewards"
            width: parent.width
            visible: form.shell.canOpen("rewards")
            icon: "gift"
            title: qsTr("Rewards")
            trailing: App.wallet.balance > 0 ? App.wallet.balanceFormatted : ""
            action: function () { form.shell.openRoute("rewards") }
        }
    }

    Item {
        width: parent.width
        height: actions.height
        Row {
            id: actions
            anchors.right: parent.right
            spacing: 10
            DButton {
                id: logout
                objectName: "logoutButton"
                kind: DButton.Ghost
                icon: "logOut"
                text: qsTr("Log out")
                action: form.settings.confirmLogout
                activeFocusOnTab: true
                Keys.onPressed: (event) => KeyActivation.press(event, logout)
            }
            DButton {
                id: deleteAccount
                objectName: "deleteAccountButton"
                kind: DButton.Ghost
                icon: "trash"
                text: qsTr("Delete account")
                action: form.settings.confirmDeleteAccount
                activeFocusOnTab: true
                Keys.onPressed: (event) => KeyActivation.press(event, deleteAccount)
            }
        }
    }
}
