import QtQuick
import Tovra

// Shows what a connection state asks the user to see: its error once as a floating notice, the
// no-plan sheet on needsPlan, the device-limit sheet on deviceLimitReached. The shell keeps
// one, so a window never shows two notices.
QtObject {
    id: notices
    readonly property ExpirySheets sheets: ExpirySheets {}
    // Opens a page by its route name (the shell's openRoute); the sheets' buttons lead there.
    property var openRoute: function (route) {}
    readonly property Component _notice: Qt.createComponent("FloatingNotice.qml")
    property Item _shown: null

    // Replaces the notice on show; the text is red unless another colour is given.
    function showNotice(anchor, text, colour) {
        if (_shown)
            _shown.dismiss()
        const host = anchor.Window.contentItem || anchor
        const properties = { text: text }
        if (colour !== undefined)
            properties.textColor = colour
        _shown = _notice.createObject(host, properties)
    }

    // Takes the shown notice away before its time.
    function dismissNotice() {
        if (_shown)
            _shown.dismiss()
        _shown = null
    }

    function handleDesktopVpnState(anchor, state) {
        if (state.message)
            showNotice(anchor, state.message)
        if (state.needsPlan)
            showAccessBlocked(anchor)
        if (state.deviceLimitReached)
            showDeviceLimit(anchor)
    }

    // The no-plan sheet; "Buy a plan" opens the plans page.
    function showAccessBlocked(anchor) {
        sheets.showAccessBlockedSheet(anchor, App.entitlement.expiryDateText,
                                      App.entitlement.neverHadPlan).then(function (choice) {
            if (choice === "primary")
                notices.openRoute("billing")
        })
    }

    // The device-limit sheet; "My devices" opens the devices page.
    function showDeviceLimit(anchor) {
        sheets.showDeviceLimitSheet(anchor).then(function (choice) {
            if (choice === "primary")
                notices.openRoute("devices")
        })
    }
}
