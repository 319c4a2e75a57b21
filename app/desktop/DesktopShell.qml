import QtQuick
import QtQuick.Controls
import Tovra

// The signed-in window: the top menu over a nested page stack in which every signed-in page
// opens. It owns the tab selection, the server picker entry point and the tray icon, and reacts
// to connection changes and push routes. Its backdrop covers it whole.
Item {
    id: shell
    objectName: "desktopShell"
    // The keyboard starts on the shell itself: the first Tab reaches the menu's brand.
    focus: true
    // Esc closes the topmost layer: the picker and dialogs close themselves; a page pushed above
    // the tab's page goes back.
    Keys.onEscapePressed: function (event) {
        event.accepted = stack.depth > 1
        if (event.accepted)
            stack.pop()
    }

    property string currentTab: "home"
    property bool pickerOpen: false
    property bool _alive: true
    // The connection fields whose change calls for a reaction, as last seen (not a binding).
    property var _lastVpn: null
    readonly property ServerPicker serverPicker: ServerPicker {}
    readonly property VpnNotices notices: VpnNotices { openRoute: shell.openRoute }

    // Pages opened by route name, loaded from their files only when opened. A name without a page
    // here is not offered: canOpen() says whether it is.
    readonly property var pageRoutes: ({
        billing: "../screens/billing/BillingScreen.qml",
        devices: "devices/DevicesScreen.qml",
        plans: "../screens/billing/BillingScreen.qml",
        rewards: "../screens/wallet/RewardsScreen.qml",
        subscription: "../screens/wallet/SubscriptionScreen.qml",
        wallet: "../screens/wallet/WalletScreen.qml"
    })

    function selectTab(tab) {
        if (!_alive)
            return
        currentTab = tab
        if (!stack)
            return
        if (tab === "settings" || tab === "account")
            stack.replace(null, Qt.resolvedUrl("settings/DesktopSettings.qml"),
                          { accountForm: tab === "account", shell: shell })
        else if (tab === "news")
            // Loaded by address when first opened.
            stack.replace(null, Qt.resolvedUrl("news/DesktopNews.qml"))
        else
            stack.replace(null, homePage)
    }

    function push(component, properties) {
        if (stack)
            stack.push(component, properties || {})
    }

    function canOpen(route) {
        return pageRoutes[route] !== undefined
    }

    function openRoute(route) {
        if (canOpen(route))
            push(Qt.resolvedUrl(pageRoutes[route]), { shell: shell })
    }

    // `connectOnPick`: opened by Connect with no server chosen, so the server picked connects.
    function openServers(connectOnPick) {
        if (pickerOpen || !_alive)
            return
        pickerOpen = true
        const bottom = menu.height > 0 ? menu.mapToItem(null, 0, menu.height).y + 12 : 104
        serverPicker.showDesktopServerPicker(shell, bottom).then(function (server) {
            pickerOpen = false
            if (!_alive || !server || server.unavailable || server.isPlaceholder)
                return
            if (server.id !== App.vpn.selectedServer.id)
                App.vpn.requestSelect(server)
            // VpnStatus 0 is disconnected.
            if (connectOnPick === true && App.vpn.status === VpnStatus.Disconnected)
                App.vpn.requestToggle()
            if (currentTab !== "home" || stack.depth > 1)
                selectTab("home")
        }, function () { pickerOpen = false })
    }

    function onPushRoute() {
        const route = App.push.route
        if (!_alive || route === "")
            return
        App.push.route = ""
        switch (route) {
        case "home": selectTab("home"); break
        case "servers": openServers(); break
        case "news": selectTab("news"); break
        case "profile": selectTab("account"); break
        default: openRoute(route); break
        }
        tray.showWindow()
    }

    function _vpnSnapshot() {
        return { status: App.vpn.status, message: App.vpn.message,
                 needsPlan: App.vpn.needsPlan, deviceLimitReached: App.vpn.deviceLimitReached }
    }

    function _onVpnChanged() {
        const now = _vpnSnapshot()
        const before = _lastVpn
        _lastVpn = now
        if (now.status === before.status && now.message === before.message
                && now.needsPlan === before.needsPlan && now.deviceLimitReached === before.deviceLimitReached)
            return
        if (now.status === VpnStatus.Connected)
            App.devices.requestLoad()
        // On the home tab the home page shows these itself.
        if (currentTab !== "home")
            notices.handleDesktopVpnState(shell, now)
        if (now.message !== "" || now.needsPlan || now.deviceLimitReached)
            tray.showWindow()
    }

    Component {
        id: homePage
        DesktopHome { objectName: "homePage"; openServers: shell.openServers; notices: shell.notices }
    }

    DesktopTray {
        id: tray
        objectName: "desktopTray"
        vpn: App.vpn
        window: shell.Window.window
    }

    Connections {
        target: App.vpn
        function onStateChanged() { shell._onVpnChanged() }
    }
    Connections {
        target: App.locale
        function onStateChanged() { tray.refresh() }
    }
    Connections {
        target: App.push
        function onRouteChanged() { shell.onPushRoute() }
    }

    ContentSurface {
        anchors.fill: parent

        Item {
            id: menuSlot
            y: 15
            width: parent.width
            height: menu.height + 4
            TopMenu {
                id: menu
                width: Math.min(1080, parent.width - 48)
                x: (parent.width - width) / 2
                currentTab: shell.currentTab
                selectTab: shell.selectTab
                openServers: shell.openServers
            }
        }

        // Anchored, not placed by a positioner: the stack sizes its first page while it builds it,
        // and a Column placed (and shrank) the stack during that build, before the stack counted
        // the page as its own, so the page kept the taller size until the next resize.
        StackView {
            id: stack
            objectName: "shellStack"
            anchors.top: menuSlot.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            initialItem: homePage

            readonly property int _in: 220
            readonly property int _back: 160
            replaceEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack._in; easing.type: Easing.OutCubic } }
            replaceExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack._in; easing.type: Easing.OutCubic } }
            pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack._in; easing.type: Easing.OutCubic } }
            pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack._in; easing.type: Easing.OutCubic } }
            popEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack._back; easing.type: Easing.OutCubic } }
            popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack._back; easing.type: Easing.OutCubic } }
        }
    }

    Component.onCompleted: {
        _lastVpn = _vpnSnapshot()
        App.wallet.requestLoad()
        App.entitlement.requestLoad()
        App.store.requestLoad()
        App.servers.requestLoad()
        App.devices.requestLoad()
        Qt.callLater(onPushRoute)
    }
    Component.onDestruction: _alive = false
}
