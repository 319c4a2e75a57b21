import QtQuick
import Tovra

// A message card: red for a failure, grey with an inbox icon for "nothing here", optionally with
// a ghost button (Retry).
DCard {
    id: card
    property bool quiet: false
    property string text
    property string buttonText
    property var buttonAction: null

    readonly property color tone: quiet ? Theme.textMuted : Theme.danger
    decoration: quiet ? DesktopTokens.glassCard(Theme.cardRadius) : DesktopTokens.dangerCard()
    padding: 18
    implicitHeight: Math.max(message.implicitHeight, retry.visible ? retry.implicitHeight : 0) + 2 * padding
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Glyph {
        id: icon
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        name: card.quiet ? "inbox" : "warning"
        size: 20
        color: card.tone
    }
    Text {
        id: message
        textFormat: Text.PlainText
        objectName: "payErrorText"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: retry.visible ? retry.left : parent.right
        anchors.rightMargin: retry.visible ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        text: card.text
        color: card.quiet ? Theme.textMuted : Theme.danger
        font: Theme.font(13, 600)
        lineHeight: Theme.baseLineHeight
    }
    DButton {
        id: retry
        objectName: "payErrorRetry"
        visible: card.buttonText !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        kind: DButton.Ghost
        compact: true
        text: card.buttonText
        action: card.buttonAction
    }
}
