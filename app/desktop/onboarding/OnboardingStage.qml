import QtQuick
import Qt5Compat.GraphicalEffects
import Tovra

// The right side of the onboarding: the page's illustration on a card over the window backdrop.
ContentSurface {
    id: stage
    property int page: 0

    Item {
        id: card
        width: 520
        height: 430
        anchors.centerIn: parent

        RectangularGlow {
            anchors.fill: parent
            anchors.topMargin: 40
            anchors.bottomMargin: -40
            glowRadius: 45
            spread: 0
            cornerRadius: 36 + glowRadius
            color: Qt.rgba(0, 0, 0, 0.38)
        }
        DecoratedBox {
            anchors.fill: parent
            decoration: ({ radius: 36, borderColor: Theme.hairline, gradientStart: "#D1193029",
                           gradientEnd: "#D909100E", shadow: false })
        }

        Repeater {
            model: [310, 230]
            Rectangle {
                required property int modelData
                anchors.centerIn: parent
                width: modelData
                height: modelData
                radius: modelData / 2
                color: "transparent"
                border.width: 1
                border.color: Theme.withAlpha(Theme.accent, 0.15)
            }
        }

        OnboardingSwitcher {
            anchors { fill: parent; margins: 70 }
            fillHeight: true
            key: stage.page
            duration: 350
            delegate: OnboardingArt {
                property int pageIndex
                objectName: "onboardingArt"
                anchors.fill: parent
                page: pageIndex
            }
        }
    }
}
