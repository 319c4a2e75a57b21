import QtQuick
import Tovra

// The brand panel beside the sign-in form: the globe sinking below its bottom edge and, over it,
// the product's name, promise and three features.
Item {
    id: aside
    objectName: "authAside"
    clip: true

    DecoratedBox {
        anchors.fill: parent
        decoration: ({ radius: 0, gradientStart: Theme.brandGradientStart, gradientEnd: Theme.brandGradientEnd })
    }

    Item {
        id: globeSlot
        readonly property real size: Math.max(1, Math.min(440, aside.width * 0.76))
        width: size
        height: size
        anchors.horizontalCenter: parent.horizontalCenter
        y: aside.height - size * (1 - 0.43)
        TovraGlobeBackground {
            objectName: "authGlobe"
            anchors.fill: parent
            enabled: false
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 48
        anchors.topMargin: 44
        spacing: 0

        Row {
            spacing: 12
            TovraLogo {
                size: 36
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: "Tovra VPN"
                color: Theme.textStrong
                font: Theme.font(19, 700)
            }
        }
        Item { width: 1; height: 48 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: qsTr("A Mongolian VPN connecting you to the world.")
            color: Theme.textStrong
            font: Theme.font(34, 800, -0.8)
            lineHeight: 1.12
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: qsTr("A simple VPN for travel, work, and everyday use.")
            color: Theme.textMuted
            font: Theme.font(16, 500)
            lineHeight: 1.4
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 32 }
        Column {
            width: parent.width
            spacing: 14
            Repeater {
                model: [
                    { icon: "shield", text: qsTr("Reliable protection") },
                    { icon: "pin", text: qsTr("Stable locations") },
                    { icon: "devices", text: qsTr("One account, many devices") }
                ]
                Row {
                    spacing: 12
                    Rectangle {
                        width: 36
                        height: 36
                        radius: 11
                        color: Theme.mintSoft
                        border.width: 1
                        border.color: Theme.withAlpha(Theme.accent, 0.25)
                        DIcon {
                            anchors.centerIn: parent
                            name: modelData.icon
                            size: 18
                            color: Theme.accent
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.text
                        color: Theme.textStrong
                        font: Theme.font(14.5, 600)
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.hairline
    }
}
