.pragma library

// Enter, Return or Space on a focused button of the kit runs its action, unless the button
// handled the key itself or cannot act (no action, busy, disabled).
function press(event, control) {
    if (event.accepted || typeof control.action !== "function" || control.active === false || !control.enabled)
        return
    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
        event.accepted = true
        control.action()
    }
}
