import QtQuick
import QtQuick.Controls
import Tovra

// Takes the code the service mailed and the new password. Keeps its own code window, resend delay
// and limit of refused codes; once the service took the password it offers to sign in with it.
Item {
    id: screen
    // The address the code was requested for.
    property string email
    // The session controller (or anything that answers like it).
    property var auth
    // Where the notices show; a page of its own when the opener gives none.
    property Snackbar snackbar: ownSnackbar
    // The limits, in milliseconds (tests shorten them).
    property alias codeLifetime: codeWindow.codeLifetime
    property alias resendDelay: codeWindow.resendDelay
    property alias attemptLimit: codeWindow.attemptLimit

    property string codeError
    property string passwordError
    property string confirmError
    property bool done: false
    readonly property bool submitting: auth.submitting
    readonly property bool needNewCode: codeWindow.needNewCode
    property bool _awaitingSignIn: false
    // Plain data, so that an answer arriving after the screen went can still ask.
    readonly property var _life: ({ alive: true })

    objectName: "resetPasswordScreen"

    function clearErrors() {
        if (codeError || passwordError || confirmError) {
            codeError = ""
            passwordError = ""
            confirmError = ""
        }
    }

    function submit() {
        screen.forceActiveFocus()
        if (needNewCode || submitting)
            return
        const code = codeField.text.trim()
        const password = passwordField.text
        codeError = /^[0-9]{6}$/.test(code) ? "" : qsTr("The code must be exactly 6 digits")
        passwordError = password.length < 8 ? qsTr("At least 8 characters")
            : password.length > 72 ? qsTr("At most 72 characters") : ""
        confirmError = confirmField.text !== password ? qsTr("Passwords do not match") : ""
        if (codeError || passwordError || confirmError)
            return
        const life = _life
        auth.requestResetPassword(code, email, password).then(function (result) {
            if (!life.alive)
                return
            // A failure of another kind is no attempt.
            if (result === ResetPasswordResult.Success) {
                codeWindow.stop()
                screen.done = true
            } else if (result === ResetPasswordResult.InvalidCode) {
                codeWindow.countRefusal()
            }
        })
    }

    function resend() {
        if (codeWindow.resendWaiting || submitting)
            return
        const life = _life
        auth.requestForgotPassword(email).then(function (sent) {
            if (!sent || !life.alive)
                return
            codeWindow.start()
            codeField.text = ""
        })
    }

    function loginWithNewPassword() {
        if (submitting)
            return
        _awaitingSignIn = true
        auth.login(email, passwordField.text)
        if (!auth.submitting)
            finishSignIn()
    }

    // Back to the sign-in screen whatever the outcome: the shell follows a success, and a refusal
    // was already shown.
    function finishSignIn() {
        _awaitingSignIn = false
        const view = screen.StackView.view
        if (view)
            view.pop(null)
    }

    Component.onCompleted: {
        codeWindow.start()
        // The keyboard starts in the code field, once the screen is in the window.
        Qt.callLater(codeField.focusInput)
    }
    Component.onDestruction: {
        _life.alive = false
        codeWindow.stop()
    }

    ResetCodeWindow {
        id: codeWindow
        objectName: "codeWindow"
    }

    RecoveryNotices {
        auth: screen.auth
        screen: screen
        snackbar: screen.snackbar
    }

    Connections {
        target: screen.auth
        function onStateChanged() {
            if (screen._awaitingSignIn && !screen.auth.submitting)
                screen.finishSignIn()
        }
    }

    DesktopAuthLayout {
        anchors.fill: parent

        Flickable {
            id: scroller
            visible: !screen.done
            anchors.fill: parent
            contentWidth: width
            contentHeight: form.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: form
                objectName: "resetForm"
                width: scroller.width
                y: Math.max(0, (scroller.height - height) / 2)

                ScreenHeader {
                    objectName: "resetBack"
                    title: qsTr("New password")
                }
                Item { width: 1; height: 16 }
                CodeStatusBanner {
                    invalidated: codeWindow.attemptsUsedUp
                    expired: codeWindow.codeExpired
                    attemptLimit: codeWindow.attemptLimit
                    remaining: codeWindow.codeRemainingText
                }
                Item { width: 1; height: 20 }
                AuthField {
                    id: codeField
                    objectName: "codeField"
                    label: qsTr("Verification code")
                    placeholder: "123456"
                    inputHints: Qt.ImhDigitsOnly
                    input.maximumLength: 6
                    input.validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                    errorText: screen.codeError
                    nextField: passwordField
                    onTextChanged: screen.clearErrors()
                }
                Item { width: 1; height: 16 }
                AuthField {
                    id: passwordField
                    objectName: "newPasswordField"
                    label: qsTr("New password")
                    placeholder: "••••••••"
                    secret: true
                    guidance: qsTr("At least 8 characters")
                    errorText: screen.passwordError
                    nextField: confirmField
                    onTextChanged: screen.clearErrors()
                }
                Item { width: 1; height: 16 }
                AuthField {
                    id: confirmField
                    objectName: "confirmPasswordField"
                    label: qsTr("Confirm password")
                    placeholder: "••••••••"
                    secret: true
                    submits: true
                    errorText: screen.confirmError
                    onSubmitted: screen.submit()
                    onTextChanged: screen.clearErrors()
                }
                Item { width: 1; height: 24 }
                PrimaryButton {
                    objectName: "saveButton"
                    height: 54
                    text: qsTr("Save")
                    busy: screen.submitting
                    action: screen.needNewCode ? null : screen.submit
                }
                Item { width: 1; height: 14 }
                ResendLine {
                    waiting: codeWindow.resendWaiting
                    secondsLeft: codeWindow.resendSecondsLeft
                    busy: screen.submitting
                    action: screen.resend
                }
            }
        }

        PasswordChangedView {
            visible: screen.done
            anchors.fill: parent
            busy: screen.submitting
            signIn: screen.loginWithNewPassword
        }
    }

    Snackbar {
        id: ownSnackbar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
    }
}
