import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tovra

// The one window. Its first page is the session router (splash, onboarding, sign-in or the shell),
// rebuilt only when the gate says so: a token refresh keeps the shell as it is. Pages a view opens
// on top (sign-in over onboarding) live on the window's own stack, so they outlive a rebuild of
// the router below them; signing in clears them and leaves the shell.
Window {
    id: root
    color: "#070A09"
    title: "Tovra VPN"

    // Opens the sign-in screen above everything, in sign-in (true) or registration mode.
    function openAuthScreen(signIn) {
        pages.push(authPage, { initialSignIn: signIn })
    }

    function viewFor(route) {
        switch (route) {
        case AuthGate.Shell: return shell
        case AuthGate.AuthScreen: return authScreen
        case AuthGate.Onboarding: return onboarding
        default: return splash
        }
    }

    function rebuild() {
        if (App.gate.route === AuthGate.Shell)
            pages.pop(null)
        gateView.sourceComponent = null
        gateView.sourceComponent = viewFor(App.gate.route)
    }

    Component { id: splash; SplashScreen {} }
    Component { id: shell; DesktopShell {} }
    Component { id: authScreen; AuthScreen {} }
    Component { id: onboarding; DesktopOnboarding {} }
    Component { id: authPage; AuthScreen {} }

    // Checks for a new version once the first frame is up; a required one covers everything.
    UpdateGate {
        anchors.fill: parent

        StackView {
            id: pages
            objectName: "pages"
            anchors.fill: parent
            initialItem: Loader {
                id: gateView
                objectName: "gateView"
                Component.onCompleted: sourceComponent = root.viewFor(App.gate.route)
            }
        }
    }

    Connections {
        target: App.gate
        // Later, not now: the view that caused the change may still be running its handler.
        function onRebuilt() { Qt.callLater(root.rebuild) }
    }
}
