import QtQuick
import QtQuick.Controls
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

    // true: sign-in, false: registration.
    function _goAuth(signIn) {
        const auth = App.auth
        const view = onboarding
        const host = view.parent
        const stack = routes
        auth.markOnboardingSeen()
        // Marking onboarding as seen makes the top-level router replace this view with the
        // sign-in screen at once; that screen is then the page to show, in the mode asked for.
        if (view.parent !== host) {
            const top = host ? host.item : null
            if (top && top.initialSignIn !== undefined)
                top.initialSignIn = signIn
            return
        }
        stack.push(authPage, { initialSignIn: signIn })
    }

    Component {
        id: authPage
        AuthScreen {}
    }

    StackView {
        id: routes
        anchors.fill: parent
        initialItem: Item {
            objectName: "onboardingPages"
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
}
