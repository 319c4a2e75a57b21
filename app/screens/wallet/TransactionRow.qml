import QtQuick
import Tovra

// One movement on the wallet page: an icon tile by type, the title, the day with the balance after
// it, and the signed amount in mint for a credit and red for a debit.
Item {
    id: row
    // A WalletTransaction.
    required property var transaction
    property bool last: false

    readonly property string kind: transaction.kind
    readonly property color tint: kind === "topup" || kind === "bonus" || kind === "refund" ? Theme.active
                                : kind === "purchase" ? Theme.danger : Theme.withAlpha(Theme.white, 0.75)
    readonly property var icons: ({ topup: "addCard", bonus: "giftBox", purchase: "bag", refund: "replay",
                                    adjustment: "sliders", unknown: "swap" })
    readonly property string title: { App.locale.languageCode; return transaction.title }
    readonly property string subtitle: {
        App.locale.languageCode
        const after = transaction.balanceAfter
        return transaction.sentDay + (after === undefined ? "" : qsTr(" · Balance: ") + PayFormat.usd(after))
    }

    objectName: "transactionRow"
    implicitHeight: Math.max(64, texts.implicitHeight + 24)
    Accessible.role: Accessible.ListItem
    Accessible.name: title + ", " + amount.text + ", " + subtitle

    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        radius: 11
        color: Theme.withAlpha(row.tint, 0.12)
        Glyph {
            anchors.centerIn: parent
            name: row.icons[row.kind]
            size: 18
            color: row.tint
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: amount.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            textFormat: Text.PlainText
            objectName: "transactionTitle"
            width: parent.width
            elide: Text.ElideRight
            text: row.title
            color: Theme.textStrong
            font: Theme.font(13.5, 700)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "transactionSubtitle"
            width: parent.width
            elide: Text.ElideRight
            text: row.subtitle
            color: Theme.textHint
            font: Theme.font(11.5, 500)
        }
    }
    Text {
        id: amount
        textFormat: Text.PlainText
        objectName: "transactionAmount"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: { App.locale.languageCode; return row.transaction.signedAmount }
        color: row.transaction.isCredit ? Theme.active : Theme.danger
        font: Theme.font(14, 800)
    }
    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        height: 1
        color: Theme.hairline
    }
}
