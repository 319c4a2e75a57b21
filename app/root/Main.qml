import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tovra

// The one window. Its first page is the session router (splash, onboarding, sign-in or the shell),
// rebuilt only when the gate says so: a token refresh keeps the shell as it is. Pages a view opens
// on top (sign-in over onboarding) live on the window's own stack, so they outlive a rebuild of
// the router below them; signing in clears them and leaves the shell. There is never more than
// one sign-in screen: while one is open on top, the router shows nothing beneath it.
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
        const signInOnTop = App.gate.route === AuthGate.AuthScreen && pages.depth > 1
        gateView.sourceComponent = null
        gateView.sourceComponent = signInOnTop ? null : viewFor(App.gate.route)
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
            focus: true
            initialItem: Loader {
                id: gateView
                objectName: "gateView"
                focus: true
                Component.onCompleted: sourceComponent = root.viewFor(App.gate.route)
            }
        }
    }

    // A keyboard user never tabs to a control scrolled out of sight.
    onActiveFocusItemChanged: {
        if (FocusVisibility.keyboard && activeFocusItem)
            Kit.revealInView(activeFocusItem)
    }

    Connections {
        target: App.gate
        // Later, not now: the view that caused the change may still be running its handler.
        function onRebuilt() { Qt.callLater(root.rebuild) }
    }
}
