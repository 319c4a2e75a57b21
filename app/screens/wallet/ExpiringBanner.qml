import QtQuick
import Tovra

// Shown on the plan details page while the plan ends within three days. It has no action.
Rectangle {
    id: banner
    readonly property color tone: "#FFC24B"

    objectName: "expiringBanner"
    implicitHeight: bannerRow.implicitHeight + 36
    radius: 20
    color: Theme.withAlpha(tone, 0.07)
    border.width: 1
    border.color: Theme.withAlpha(tone, 0.35)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: bannerTitle.text + ". " + bannerText.text

    Row {
        id: bannerRow
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 14
        Glyph {
            name: "warning"
            size: 30
            color: banner.tone
        }
        Column {
            width: parent.width - 44
            spacing: 4
            Text {
                id: bannerTitle
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Plan expiring soon")
                color: banner.tone
                font: Theme.font(15, 800)
            }
            Text {
                id: bannerText
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Extend your plan before your VPN is interrupted.")
                color: Theme.textMuted
                font: Theme.font(12.5, 500)
                lineHeight: Theme.baseLineHeight
            }
        }
    }
}
