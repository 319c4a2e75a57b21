import QtQuick
import QtQuick.Window
import Tovra

// The left column of the onboarding: the brand, the progress, the page's texts and the way on.
// Dragging the panel moves the window.
Item {
    id: panel
    property int page: 0
    readonly property int pageCount: pages.length
    readonly property bool lastPage: page === pageCount - 1
    readonly property var pages: [
        {
            eyebrow: qsTr("Everyday use"),
            title: qsTr("Stay connected"),
            text: qsTr("Check messages, watch videos, and follow the news wherever you are.")
        },
        {
            eyebrow: qsTr("Privacy"),
            title: qsTr("No history is left behind"),
            text: qsTr("No record is kept of the sites you visit or the things you search for. What was never recorded can't be looked up later.")
        },
        {
            eyebrow: qsTr("Simple to use"),
            title: qsTr("One tap and you're on"),
            text: qsTr("Everything is in Mongolian. One subscription runs on your phone and your computer at the same time.")
        }
    ]

    signal advance()
    signal skip()

    implicitWidth: 370

    DecoratedBox {
        anchors.fill: parent
        decoration: ({ radius: 0, gradientStart: "#11241F", gradientEnd: "#08110F", shadow: false })
    }
    Rectangle {
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: 1
        color: Theme.withAlpha(Theme.white, 0x0F / 255)
    }

    DragHandler {
        target: null
        onActiveChanged: if (active && panel.Window.window) panel.Window.window.startSystemMove()
    }

    Item {
        id: content
        anchors { fill: parent; leftMargin: 36; rightMargin: 36; topMargin: 58; bottomMargin: 42 }

        Row {
            id: brand
            spacing: 12
            TovraLogo {
                size: 38
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: "Tovra VPN"
                    color: Theme.textStrong
                    font: Theme.font(19, 800, -0.4)
                }
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Desktop app").toUpperCase()
                    color: Theme.textMuted
                    font: Theme.font(10, 600, 0.8)
                }
            }
        }

        OnboardingProgress {
            id: progress
            anchors { top: brand.bottom; topMargin: 54 }
            page: panel.page
        }

        OnboardingSwitcher {
            id: texts
            anchors { top: progress.bottom; topMargin: 20; left: parent.left; right: parent.right }
            key: panel.page
            duration: 320
            rise: 0.06
            delegate: Column {
                property int pageIndex
                objectName: "onboardingPageText"
                width: parent ? parent.width : 0
                Eyebrow {
                    width: parent.width
                    label: panel.pages[pageIndex].eyebrow
                }
                Item { width: 1; height: 18 }
                Text {
                    textFormat: Text.PlainText
                    objectName: "onboardingTitle"
                    width: parent.width
                    text: panel.pages[pageIndex].title
                    color: Theme.textStrong
                    font: Theme.font(32, 800, -1.2)
                    lineHeight: 1.16
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 14 }
                DText {
                    width: parent.width
                    textStyle: DText.Body
                    text: panel.pages[pageIndex].text
                    lineHeight: 1.65
                }
            }
        }

        // The keyboard starts here: Return goes on at once, Tab reaches Skip.
        DButton {
            id: primary
            objectName: panel.lastPage ? "onboardingGetStarted" : "onboardingContinue"
            focus: true
            anchors { bottom: skipButton.top; bottomMargin: 10 }
            fullWidth: true
            kind: DButton.Primary
            text: panel.lastPage ? qsTr("Get started") : qsTr("Continue")
            action: function () { panel.advance() }
        }

        DButton {
            id: skipButton
            objectName: "onboardingSkip"
            anchors { bottom: parent.bottom; left: parent.left }
            compact: true
            kind: DButton.Ghost
            text: qsTr("Skip")
            action: function () { panel.skip() }
        }
    }
}
