import QtQuick
import Tovra

// The first view of a new user: three pages that introduce the service, then the way on to
// sign-in or registration. Pages only move forward.
Rectangle {
    id: onboarding
    property int page: 0
    readonly property int pageCount: panel.pageCount

    objectName: "desktopOnboarding"
    color: Theme.background

    function _next() {
        if (page < pageCount - 1)
            page += 1
        else
            _goAuth(false)
    }

    // true: sign-in, false: registration. The sign-in screen opens above the window's pages, so it
    // stays when the router replaces this view once onboarding counts as seen.
    function _goAuth(signIn) {
        const window = Window.window
        App.auth.markOnboardingSeen()
        window.openAuthScreen(signIn)
    }

    Item {
        objectName: "onboardingPages"
        anchors.fill: parent
        OnboardingPanel {
            id: panel
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: 370
            page: onboarding.page
            onAdvance: onboarding._next()
            onSkip: onboarding._goAuth(true)
        }
        OnboardingStage {
            anchors { left: panel.right; right: parent.right; top: parent.top; bottom: parent.bottom }
            page: onboarding.page
        }
    }
}
