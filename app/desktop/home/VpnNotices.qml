import QtQuick
import Tovra

// Shows what a connection state asks the user to see: its error once as a floating notice, the
// plan-expired sheet on needsPlan, the device-limit sheet on deviceLimitReached. The shell keeps
// one, so a window never shows two notices.
QtObject {
    id: notices
    readonly property ExpirySheets sheets: ExpirySheets {}
    readonly property Component _notice: Qt.createComponent("FloatingNotice.qml")
    property Item _shown: null

    function showNotice(anchor, text) {
        if (_shown)
            _shown.dismiss()
        const host = anchor.Window.contentItem || anchor
        _shown = _notice.createObject(host, { text: text })
    }

    function handleDesktopVpnState(anchor, state) {
        if (state.message)
            showNotice(anchor, state.message)
        if (state.needsPlan)
            sheets.showAccessBlockedSheet(anchor, App.entitlement.expiryDateText)
        if (state.deviceLimitReached)
            sheets.showDeviceLimitSheet(anchor)
    }
}
