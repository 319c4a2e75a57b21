import QtQuick
import QtQuick.Controls
import Tovra

// What the session controller says while a recovery screen is the topmost page: an error in a red
// snack bar, a notice in a green one, each change shown once.
QtObject {
    id: notices
    required property var auth
    // The screen whose turn it is.
    required property Item screen
    property Snackbar snackbar: null

    property var _seen: ({})
    Component.onCompleted: _seen = { error: auth.error, info: auth.info }

    function isCurrent() {
        const view = screen.StackView.view
        return !view || view.currentItem === screen
    }

    property Connections _watch: Connections {
        target: notices.auth
        function onStateChanged() {
            const now = { error: notices.auth.error, info: notices.auth.info }
            const before = notices._seen
            notices._seen = now
            if (now.error === before.error && now.info === before.info)
                return
            if (!notices.snackbar || !notices.isCurrent())
                return
            if (now.error)
                notices.snackbar.show(now.error, true)
            if (now.info)
                notices.snackbar.show(now.info, false)
        }
    }
}
