import QtQuick
import QtQuick.Window
import Tovra

// The one window. Its content is the session router: splash, onboarding, sign-in or the shell,
// rebuilt only when the gate says so (a token refresh keeps the shell as it is).
Window {
    id: root
    color: "#070A09"
    title: "Tovra VPN"

    Component { id: splash; SplashScreen {} }
    Component { id: shell; DesktopShell {} }
    Component { id: authScreen; AuthScreen {} }
    Component { id: onboarding; DesktopOnboarding {} }

    function viewFor(route) {
        switch (route) {
        case AuthGate.Shell: return shell
        case AuthGate.AuthScreen: return authScreen
        case AuthGate.Onboarding: return onboarding
        default: return splash
        }
    }

    Loader {
        id: gateView
        objectName: "gateView"
        anchors.fill: parent
        Component.onCompleted: sourceComponent = root.viewFor(App.gate.route)
        Connections {
            target: App.gate
            function onRebuilt() {
                gateView.sourceComponent = null
                gateView.sourceComponent = root.viewFor(App.gate.route)
            }
        }
    }
}
