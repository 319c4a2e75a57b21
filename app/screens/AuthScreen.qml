import QtQuick
import QtQuick.Controls
import Tovra

// Sign-in and registration. Validates locally, hands valid input to the session container and
// shows its answer once: the service's message under the last field, or the device-limit dialog.
Item {
    id: screen
    // true opens in sign-in mode, false in registration mode
    property bool initialSignIn: true
    property bool signIn: initialSignIn
    property string emailError
    property string passwordError
    property string confirmError
    property string serverError
    readonly property var auth: App.auth
    readonly property bool submitting: auth.submitting

    objectName: "authScreen"

    // Counts as current when nothing is open above it.
    function isCurrent() {
        const outer = screen.StackView.view
        return routes.depth === 1 && (!outer || outer.currentItem === screen)
    }

    function switchMode(toSignIn) {
        signIn = toSignIn
        emailError = ""
        passwordError = ""
        confirmError = ""
        serverError = ""
    }

    function clearErrors() {
        if (emailError || passwordError || confirmError || serverError)
            switchMode(signIn)
    }

    function submit() {
        screen.forceActiveFocus()
        if (submitting)
            return
        const email = emailField.text.trim()
        const password = passwordField.text
        emailError = email === "" ? qsTr("Please enter your email")
            : email.indexOf("@") < 0 || email.indexOf(".") < 0 ? qsTr("Please enter a valid email") : ""
        passwordError = password === "" ? qsTr("Please enter your password")
            : signIn && password.length < 6 ? qsTr("At least 6 characters")
            : !signIn && password.length < 8 ? qsTr("At least 8 characters") : ""
        confirmError = !signIn && confirmField.text !== password ? qsTr("Passwords do not match") : ""
        serverError = ""
        if (emailError || passwordError || confirmError)
            return
        if (signIn)
            auth.login(email, password)
        else
            auth.registerAccount(email, password)
    }

    function forgotPassword() {
        routes.push(Qt.resolvedUrl("ForgotPasswordScreen.qml"),
                    { initialEmail: emailField.text.trim(), auth: screen.auth, snackbar: snack })
    }

    function showDeviceLimitDialog() {
        Kit.showDesktopDialog(screen, deviceLimit, true, {}, { barrierColor: Theme.deviceLimitBarrier })
            .then(function (choice) {
                if (choice === "retry")
                    screen.submit()
            })
    }

    function showInfo(text) {
        snack.show(text)
    }

    // The keyboard starts in the form's first field.
    function focusFirstField() {
        if (signIn)
            emailField.focusInput()
        else
            nameField.focusInput()
    }

    // The answer of the session container, once per change of status, error or notice.
    property var _seen: ({})
    Component.onCompleted: {
        _seen = { status: auth.status, error: auth.error, info: auth.info }
        // Once the screen is in the window.
        Qt.callLater(focusFirstField)
    }
    Connections {
        target: screen.auth
        function onStateChanged() {
            const now = { status: screen.auth.status, error: screen.auth.error, info: screen.auth.info }
            const before = screen._seen
            screen._seen = now
            if (now.status === before.status && now.error === before.error && now.info === before.info)
                return
            if (now.error && screen.isCurrent()) {
                if (screen.auth.errorCode === "DEVICE_LIMIT")
                    screen.showDeviceLimitDialog()
                else
                    screen.serverError = now.error
            }
            if (now.info && screen.isCurrent())
                screen.showInfo(now.info)
            if (now.status === AuthStatus.Authenticated) {
                const outer = screen.StackView.view
                if (outer && outer.depth > 1)
                    outer.pop(null, StackView.Immediate)
            }
        }
    }

    Component {
        id: deviceLimit
        DeviceLimitDialog {}
    }

    StackView {
        id: routes
        anchors.fill: parent
        initialItem: DesktopAuthLayout {
            Flickable {
                id: scroller
                objectName: "authScroller"
                anchors.fill: parent
                contentWidth: width
                contentHeight: formColumn.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: formColumn
                    width: scroller.width
                    y: Math.max(0, (scroller.height - height) / 2)
                    spacing: 0

                    // Sign-in
                    Column {
                        id: signInForm
                        objectName: "signInForm"
                        visible: screen.signIn
                        width: parent.width
                        spacing: 0

                        ForcedLogoutBanner {
                            visible: screen.auth.forcedLogoutReason !== ""
                            reason: screen.auth.forcedLogoutReason
                        }
                        Item { visible: screen.auth.forcedLogoutReason !== ""; width: 1; height: 20 }
                        TovraLogo {
                            anchors.horizontalCenter: parent.horizontalCenter
                            size: 64
                        }
                        Item { width: 1; height: 18 }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "authTitle"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("Sign in")
                            color: Theme.textStrong
                            font: Theme.font(28, 800, -0.5)
                        }
                        Item { width: 1; height: 30 }
                        AuthField {
                            id: emailField
                            objectName: "emailField"
                            label: qsTr("Email")
                            placeholder: "name@example.com"
                            inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            errorText: screen.emailError
                            errorFlag: screen.serverError !== ""
                            nextField: passwordField
                            onTextChanged: { newEmailField.text = text; screen.clearErrors() }
                        }
                        Item { width: 1; height: 16 }
                        AuthField {
                            id: passwordField
                            objectName: "passwordField"
                            label: qsTr("Password")
                            placeholder: "••••••••"
                            secret: true
                            submits: true
                            errorText: screen.passwordError !== "" ? screen.passwordError : screen.serverError
                            errorFlag: screen.serverError !== ""
                            onSubmitted: screen.submit()
                            onTextChanged: { newPasswordField.text = text; screen.clearErrors() }
                        }
                        Item { width: 1; height: 10 }
                        LinkText {
                            objectName: "forgotPasswordLink"
                            anchors.right: parent.right
                            text: qsTr("Forgot your password?")
                            action: screen.forgotPassword
                        }
                        Item { width: 1; height: 22 }
                        PrimaryButton {
                            objectName: "signInButton"
                            height: 54
                            text: qsTr("Sign in")
                            busy: screen.submitting
                            action: screen.submit
                        }
                        Item { width: 1; height: 22 }
                        LinkText {
                            objectName: "toRegistration"
                            anchors.horizontalCenter: parent.horizontalCenter
                            lead: qsTr("Don't have an account? ")
                            text: qsTr("Sign up")
                            action: function () { screen.switchMode(false) }
                        }
                    }

                    // Registration
                    Column {
                        id: registerForm
                        objectName: "registerForm"
                        visible: !screen.signIn
                        width: parent.width
                        spacing: 0

                        ScreenHeader {
                            title: qsTr("Sign up")
                            back: function () { screen.switchMode(true) }
                        }
                        Item { width: 1; height: 22 }
                        AuthField {
                            id: nameField
                            objectName: "nameField"
                            label: qsTr("Full name")
                            placeholder: qsTr("Your name")
                            nextField: newEmailField
                            onTextChanged: screen.clearErrors()
                        }
                        Item { width: 1; height: 16 }
                        AuthField {
                            id: newEmailField
                            objectName: "newEmailField"
                            label: qsTr("Email")
                            placeholder: "name@example.com"
                            inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            errorText: screen.emailError
                            nextField: newPasswordField
                            onTextChanged: { emailField.text = text; screen.clearErrors() }
                        }
                        Item { width: 1; height: 16 }
                        AuthField {
                            id: newPasswordField
                            objectName: "newPasswordField"
                            label: qsTr("Password")
                            placeholder: "••••••••"
                            secret: true
                            guidance: qsTr("At least 8 characters")
                            errorText: screen.passwordError
                            nextField: confirmField
                            onTextChanged: { passwordField.text = text; screen.clearErrors() }
                        }
                        Item { width: 1; height: 16 }
                        AuthField {
                            id: confirmField
                            objectName: "confirmField"
                            label: qsTr("Confirm password")
                            placeholder: "••••••••"
                            secret: true
                            submits: true
                            errorText: screen.confirmError !== "" ? screen.confirmError : screen.serverError
                            onSubmitted: screen.submit()
                            onTextChanged: screen.clearErrors()
                        }
                        Item { width: 1; height: 24 }
                        PrimaryButton {
                            objectName: "signUpButton"
                            height: 54
                            text: qsTr("Sign up")
                            busy: screen.submitting
                            action: screen.submit
                        }
                        Item { width: 1; height: 14 }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("You can verify your email any time later.")
                            color: Theme.textHint
                            font: Theme.font(13, 500)
                        }
                        Item { width: 1; height: 18 }
                        LinkText {
                            objectName: "toSignIn"
                            anchors.horizontalCenter: parent.horizontalCenter
                            lead: qsTr("Already have an account? ")
                            text: qsTr("Sign in")
                            action: function () { screen.switchMode(true) }
                        }
                    }

                    Item { width: 1; height: 22 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "versionLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: App.version ? "v" + App.version : ""
                        color: Theme.withAlpha(Theme.textHint, 0.7)
                        font: Theme.font(12, 500)
                    }
                }
            }
        }
    }

    Snackbar {
        id: snack
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
    }
}
