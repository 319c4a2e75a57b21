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
        pages.push(Qt.resolvedUrl("../screens/AuthScreen.qml"), { initialSignIn: signIn })
    }

    // Each view is loaded by address when the gate first routes to it: a returning user's start
    // never loads onboarding or sign-in, a new user's never loads the shell and its pages.
    function viewFor(route) {
        switch (route) {
        case AuthGate.Shell: return Qt.resolvedUrl("../desktop/DesktopShell.qml")
        case AuthGate.AuthScreen: return Qt.resolvedUrl("../screens/AuthScreen.qml")
        case AuthGate.Onboarding: return Qt.resolvedUrl("../desktop/DesktopOnboarding.qml")
        default: return Qt.resolvedUrl("SplashScreen.qml")
        }
    }

    function rebuild() {
        if (App.gate.route === AuthGate.Shell)
            pages.pop(null)
        const signInOnTop = App.gate.route === AuthGate.AuthScreen && pages.depth > 1
        gateView.source = ""
        gateView.source = signInOnTop ? "" : viewFor(App.gate.route)
    }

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
                Component.onCompleted: source = root.viewFor(App.gate.route)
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
