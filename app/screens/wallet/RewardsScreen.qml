import QtQuick
import Tovra

// "Rewards": the bonus balance and what was earned on orders and spent on them. Loads the wallet
// when it opens; pulling down reloads it.
WalletPageFrame {
    id: page
    property var shell: null
    readonly property var wallet: App.wallet
    readonly property bool loading: wallet.status === LoadStatus.Loading
    readonly property var history: wallet.rewardTransactions

    objectName: "rewardsScreen"
    title: qsTr("Rewards")
    refresh: function () { App.wallet.requestLoad() }

    DCard {
        objectName: "rewardsBalanceCard"
        width: parent.width
        padding: 24
        Column {
            width: parent.width
            spacing: 10
            DText {
                textStyle: DText.Body
                text: qsTr("Available balance")
            }
            Item {
                width: parent.width
                height: 44
                DSpinner {
                    visible: page.loading && !page.wallet.hasWallet
                    anchors.verticalCenter: parent.verticalCenter
                    size: 22
                    color: Theme.active
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "rewardsBalance"
                    visible: !(page.loading && !page.wallet.hasWallet)
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.wallet.balanceFormatted
                    color: Theme.active
                    font: Theme.mono(36)
                }
            }
            DText {
                width: parent.width
                textStyle: DText.Body
                size: 12
                text: qsTr("Use up to 100% of it when paying for an order.")
            }
            DButton {
                // The wallet holds the balance and its top-up.
                objectName: "rewardsOpenWallet"
                visible: !!page.shell && page.shell.canOpen("wallet")
                kind: DButton.Outline
                compact: true
                text: qsTr("Open wallet")
                action: function () { page.shell.openRoute("wallet") }
            }
        }
    }
    Eyebrow {
        width: parent.width
        label: qsTr("History")
    }
    PayLoader {
        width: parent.width
        visible: page.loading && page.history.length === 0
    }
    DCard {
        objectName: "rewardsHistory"
        width: parent.width
        visible: page.history.length > 0
        padding: 0
        Column {
            width: parent.width
            Repeater {
                model: page.history
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property string title: { App.locale.languageCode; return modelData.rewardTitle }
                    readonly property string amount: { App.locale.languageCode; return modelData.signedAmount }
                    objectName: "rewardRow"
                    width: parent.width
                    height: Math.max(60, rowTexts.implicitHeight + 24)
                    Accessible.role: Accessible.ListItem
                    Accessible.name: title + ", " + amount + ", " + modelData.localDay

                    Column {
                        id: rowTexts
                        anchors.left: parent.left
                        anchors.leftMargin: 18
                        anchors.right: rowAmount.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Text {
                            textFormat: Text.PlainText
                            objectName: "rewardTitle"
                            width: parent.width
                            elide: Text.ElideRight
                            text: row.title
                            color: Theme.textStrong
                            font: Theme.font(13.5, 700)
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: row.modelData.localDay
                            color: Theme.textHint
                            font: Theme.font(11.5, 500)
                        }
                    }
                    Text {
                        id: rowAmount
                        textFormat: Text.PlainText
                        objectName: "rewardAmount"
                        anchors.right: parent.right
                        anchors.rightMargin: 18
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.amount
                        color: row.modelData.isCredit ? Theme.active : Theme.danger
                        opacity: row.modelData.isCredit ? 1 : 0.8
                        font: Theme.font(14, 800)
                    }
                    Rectangle {
                        visible: row.index < page.history.length - 1
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 18
                        anchors.rightMargin: 18
                        height: 1
                        color: Theme.hairline
                    }
                }
            }
        }
    }
    DCard {
        objectName: "rewardsEmpty"
        width: parent.width
        visible: !page.loading && page.history.length === 0
        padding: 24
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("No reward history yet.")
            color: Theme.textMuted
            font: Theme.font(13, 500)
        }
    }

    Component.onCompleted: App.wallet.requestLoad()
}
