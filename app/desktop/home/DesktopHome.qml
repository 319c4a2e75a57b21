import QtQuick
import Tovra

// The home tab: the connection stage, and where the connection's errors and refusals become a
// notice or an access sheet while this tab shows.
Item {
    id: home
    property var openServers: function () {}
    // The shell's notices (one per window).
    required property VpnNotices notices
    // What the last connection state asked for, as last seen (not a binding).
    property var _last: null

    function _snapshot() {
        return { message: App.vpn.message, needsPlan: App.vpn.needsPlan,
                 deviceLimitReached: App.vpn.deviceLimitReached }
    }

    function toggle() {
        if (App.vpn.status !== VpnStatus.Disconnected) {
            App.vpn.requestToggle()
        } else if (App.entitlement.isBlockedFromVpn) {
            notices.showAccessBlocked(home)
        } else if (!App.vpn.hasSelection) {
            openServers(true)
        } else {
            App.vpn.requestToggle()
        }
    }

    Connections {
        target: App.vpn
        function onStateChanged() {
            const now = home._snapshot()
            const before = home._last
            home._last = now
            if (now.message !== before.message || now.needsPlan !== before.needsPlan
                    || now.deviceLimitReached !== before.deviceLimitReached)
                notices.handleDesktopVpnState(home, now)
        }
    }

    Connections {
        target: App.vpn
        function onScopeNoteChanged() {
            if (App.vpn.scopeNote)
                notices.showNotice(home, App.vpn.scopeNote)
        }
        function onNoticeChanged() {
            if (App.vpn.notice)
                notices.showNotice(home, App.vpn.notice)
        }
    }

    Component.onCompleted: _last = _snapshot()

    ConnectionStage {
        anchors.fill: parent
        toggleAction: home.toggle
        locationAction: function () { home.openServers() }
    }
}
