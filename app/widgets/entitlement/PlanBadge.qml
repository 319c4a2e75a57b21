import QtQuick
import Tovra

// The account's plan state as a small pill: green while active, amber on the last day, red once
// expired, muted without a plan.
Rectangle {
    id: badge
    property int status: App.entitlement.planBadge
    property string label: App.entitlement.planLabel
    // PlanBadgeStatus values (lower-case names are out of QML's reach): 1 active, 2 last day, 3 expired.
    readonly property color tone: status === 1 ? Theme.active
                                : status === 2 ? "#FFA348"
                                : status === 3 ? Theme.danger : Theme.textMuted

    objectName: "planBadge"
    implicitWidth: text.implicitWidth + 20
    implicitHeight: 26
    radius: height / 2
    color: Theme.withAlpha(tone, 0.12)
    border.width: 1
    border.color: Theme.withAlpha(tone, 0.35)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Text {
        id: text
        anchors.centerIn: parent
        text: badge.label
        color: badge.tone
        font: Theme.font(12, 700)
    }
}
