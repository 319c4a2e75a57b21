import QtQuick
import QtQuick.Controls
import Tovra

// Asks for the account's e-mail and requests a reset code for it. When the service accepted the
// request, the reset screen opens on top for that address.
Item {
    id: screen
    // The sign-in screen's e-mail, trimmed.
    property string initialEmail
    // The session controller (or anything that answers like it).
    property var auth
    // Where the notices show; a page of its own when the opener gives none.
    property Snackbar snackbar: ownSnackbar
    property string emailError
    readonly property bool submitting: auth.submitting
    // Plain data, so that an answer arriving after the screen went can still ask.
    readonly property var _life: ({ alive: true })

    objectName: "forgotPasswordScreen"

    function submit() {
        screen.forceActiveFocus()
        if (submitting)
            return
        const email = emailField.text.trim()
        emailError = email === "" ? qsTr("Please enter your email")
            : email.indexOf("@") < 0 || email.indexOf(".") < 0 ? qsTr("Please enter a valid email") : ""
        if (emailError)
            return
        const life = _life
        auth.requestForgotPassword(email).then(function (sent) {
            if (sent && life.alive)
                screen.openReset(email)
        })
    }

    function openReset(email) {
        const view = screen.StackView.view
        if (view)
            view.push(Qt.resolvedUrl("ResetPasswordScreen.qml"),
                      { email: email, auth: screen.auth, snackbar: screen.snackbar })
    }

    // The keyboard starts in the field, once the screen is in the window.
    Component.onCompleted: Qt.callLater(emailField.focusInput)
    Component.onDestruction: _life.alive = false

    RecoveryNotices {
        auth: screen.auth
        screen: screen
        snackbar: screen.snackbar
    }

    DesktopAuthLayout {
        anchors.fill: parent

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: form.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: form
                width: scroller.width
                y: Math.max(0, (scroller.height - height) / 2)

                ScreenHeader {
                    objectName: "forgotBack"
                    title: qsTr("Forgot password")
                }
                Item { width: 1; height: 22 }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: qsTr("Enter the email address on your account. We'll send you a 6-digit code.")
                    color: Theme.textMuted
                    font: Theme.font(14, 500)
                    lineHeight: 1.4
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 24 }
                AuthField {
                    id: emailField
                    objectName: "forgotEmailField"
                    label: qsTr("Email")
                    placeholder: "name@example.com"
                    inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    text: screen.initialEmail
                    errorText: screen.emailError
                    submits: true
                    onSubmitted: screen.submit()
                    onTextChanged: screen.emailError = ""
                }
                Item { width: 1; height: 24 }
                PrimaryButton {
                    objectName: "sendCodeButton"
                    height: 54
                    text: qsTr("Send")
                    busy: screen.submitting
                    action: screen.submit
                }
            }
        }
    }

    Snackbar {
        id: ownSnackbar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
    }
}
