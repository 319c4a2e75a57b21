import QtQuick
import Tovra

// The Settings tab: notifications, language, the information pages, and the application's version.
Column {
    id: form
    required property var settings

    // The system the client runs on, as the version line names it.
    readonly property string platformName: ({ windows: "Windows", linux: "Linux", osx: "macOS" })[Qt.platform.os]
                                           || Qt.platform.os

    spacing: 16

    function settingFailed() {
        if (settings.shell)
            settings.shell.notices.showNotice(settings, qsTr("The setting could not be saved."))
    }

    PageHead {
        width: parent.width
        title: qsTr("Settings")
    }

    MenuCard {
        objectName: "preferencesMenu"
        width: parent.width
        SettingsRow {
            objectName: "rowNotifications"
            width: parent.width
            icon: "bell"
            title: qsTr("Notifications")
            action: function () { form.settings.open("../notifications/NotificationsScreen.qml") }
        }
        SettingsRow {
            objectName: "rowLanguage"
            width: parent.width
            icon: "globe"
            title: qsTr("Language")
            trailing: App.locale.languageCode === "en" ? "English" : "Монгол"
            action: form.settings.showLanguagePicker
        }
        SettingsRow {
            // While the user wants to be connected nothing leaves the computer outside the tunnel.
            objectName: "rowKillSwitch"
            width: parent.width
            icon: "shield"
            title: qsTr("Kill switch")
            trailing: App.vpn.killSwitch ? qsTr("On") : qsTr("Off")
            action: function () { App.vpn.killSwitch = !App.vpn.killSwitch }
        }
        SettingsRow {
            // Off by default; on start, once the session is restored, connects to the last server used.
            objectName: "rowConnectOnStart"
            width: parent.width
            icon: "power"
            title: qsTr("Connect when the app starts")
            trailing: App.startOptions.connectOnStart ? qsTr("On") : qsTr("Off")
            action: function () {
                if (!App.startOptions.setConnectOnStart(!App.startOptions.connectOnStart))
                    form.settingFailed()
            }
        }
        SettingsRow {
            objectName: "rowStartWithSystem"
            width: parent.width
            icon: "desktop"
            title: qsTr("Start with the system")
            trailing: App.startOptions.startWithSystem ? qsTr("On") : qsTr("Off")
            action: function () {
                if (!App.startOptions.setStartWithSystem(!App.startOptions.startWithSystem))
                    form.settingFailed()
            }
        }
        SettingsRow {
            objectName: "rowPrivacy"
            width: parent.width
            icon: "policy"
            title: qsTr("Privacy policy")
            action: function () { form.settings.open("../help/PrivacyScreen.qml") }
        }
        SettingsRow {
            objectName: "rowFaq"
            width: parent.width
            icon: "help"
            title: qsTr("FAQ")
            action: function () { form.settings.open("../help/FaqScreen.qml") }
        }
        SettingsRow {
            objectName: "rowHelp"
            width: parent.width
            icon: "chat"
            title: qsTr("Help & Support")
            action: function () { form.settings.open("../help/HelpScreen.qml") }
        }
    }

    DCard {
        objectName: "appCard"
        width: parent.width
        implicitHeight: appColumn.height + 2 * padding
        Column {
            id: appColumn
            width: parent.width
            spacing: 6
            DText {
                textStyle: DText.CardTitle
                text: qsTr("App")
            }
            DText {
                objectName: "versionLine"
                width: parent.width
                text: "Tovra VPN v" + App.version + " · " + form.platformName
            }
            DesktopUpdateButton { width: parent.width }
        }
    }
}
