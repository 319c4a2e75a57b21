import QtQuick
import Tovra

// Opens the two access sheets over the window of `anchor`. Each resolves when its sheet closes;
// neither reads any state: the opener hands over the expiry date (yyyy.MM.dd, may be empty).
QtObject {
    readonly property Component _accessBlocked: Qt.createComponent("AccessBlockedSheet.qml")
    readonly property Component _deviceLimit: Qt.createComponent("DeviceLimitSheet.qml")

    function showAccessBlockedSheet(anchor, expiryText) {
        return Kit.showAppSheet(anchor, _accessBlocked, true, { expiryText: expiryText || "" })
    }

    function showDeviceLimitSheet(anchor) {
        return Kit.showAppSheet(anchor, _deviceLimit, true, {}, { barrierColor: Theme.deviceLimitBarrier })
    }
}
