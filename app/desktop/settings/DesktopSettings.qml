import QtQuick
import QtQuick.Controls
import Tovra

// The page behind two tabs: the account form (Profile) and the preferences form (Settings).
// Pages it opens go on the shell's stack, loaded from their files when opened.
Item {
    id: page
    property bool accountForm: false
    // The DesktopShell: its stack, its routes and its notices.
    property var shell: null
    readonly property real contentWidth: Math.min(760, width - 48)

    // Pushes a page of this area or a neighbour by its file, relative to this folder.
    function open(file) {
        shell.push(Qt.resolvedUrl(file), { shell: shell })
    }

    function confirmLogout() {
        Kit.showDesktopDialog(page, logoutDialog, true, {}, { barrierColor: Theme.deviceLimitBarrier })
            .then(function (yes) {
                if (yes === true)
                    App.account.requestSignOut()
            })
    }

    function confirmDeleteAccount() {
        // The session ends from inside the dialog; the sign-in screen then shows why.
        Kit.showDesktopDialog(page, deleteDialog, false, {}, { barrierColor: Theme.deviceLimitBarrier })
    }

    function showLanguagePicker() {
        const current = App.locale.languageCode
        Kit.showAppSheet(page, languagePicker, true).then(function (code) {
            if (code !== undefined && code !== current)
                App.locale.setLanguage(code)
        })
    }

    objectName: accountForm ? "accountPage" : "settingsPage"

    Component { id: logoutDialog; LogoutDialog {} }
    Component { id: deleteDialog; DeleteAccountDialog {} }
    Component { id: languagePicker; LanguagePicker {} }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.height + 24 + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: form
            x: (scroller.width - width) / 2
            y: 24
            width: page.contentWidth
            sourceComponent: page.accountForm ? accountComponent : preferencesComponent
        }
    }

    Component {
        id: accountComponent
        AccountForm { settings: page }
    }
    Component {
        id: preferencesComponent
        PreferencesForm { settings: page }
    }
}
