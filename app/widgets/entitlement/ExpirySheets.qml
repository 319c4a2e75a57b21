import QtQuick
import Tovra

// Opens the two access sheets over the window of `anchor`. Each resolves when its sheet closes;
// neither reads any state: the opener hands over the expiry date (yyyy.MM.dd, may be empty) and
// whether the account never had a plan.
// Every opening builds its sheet anew from these components, which this object keeps.
QtObject {
    readonly property Component _accessBlocked: Component { AccessBlockedSheet {} }
    readonly property Component _deviceLimit: Component { DeviceLimitSheet {} }

    function showAccessBlockedSheet(anchor, expiryText, neverHadPlan) {
        return Kit.showAppSheet(anchor, _accessBlocked, true,
                                { expiryText: expiryText || "", neverHadPlan: !!neverHadPlan })
    }

    function showDeviceLimitSheet(anchor) {
        return Kit.showAppSheet(anchor, _deviceLimit, true)
    }
}
