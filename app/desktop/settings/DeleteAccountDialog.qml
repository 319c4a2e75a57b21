import QtQuick
import Tovra

// Asks for the password before the account is deleted. A wrong one keeps the dialog open with
// the message, so the user can correct it or cancel; it closes with true once the account is gone.
ConfirmBody {
    id: body
    property bool submitting: false
    property string error

    function submit() {
        if (submitting)
            return
        const password = passwordField.text
        if (password === "") {
            error = qsTr("Please enter your password.")
            return
        }
        submitting = true
        error = ""
        App.account.requestDeleteAccount(password).then(function (message) {
            if (!body.dialog || !body.dialog.visible)
                return
            if (!message) {
                body.dialog.done(true)
                return
            }
            body.error = message
            body.submitting = false
            passwordField.focusInput()
        })
    }

    objectName: "deleteAccountDialog"
    iconName: "trash"
    title: qsTr("Delete your account?")
    message: qsTr("Your account will be deactivated and signed out on all devices. VPN and plan access will stop. This cannot be undone.")
    confirmText: qsTr("Delete account")
    busy: submitting
    confirmAction: submit
    initialFocus: passwordField.input

    Column {
        width: parent.width
        spacing: 0
        AuthField {
            id: passwordField
            objectName: "deletePassword"
            label: qsTr("Enter your password to confirm")
            placeholder: qsTr("Password")
            secret: true
            submits: true
            errorText: body.error
            input.enabled: !body.submitting
            onSubmitted: body.submit()
        }
    }
}
