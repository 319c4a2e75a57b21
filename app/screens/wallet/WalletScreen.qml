import QtQuick
import QtQuick.Controls
import Tovra

// "My wallet": the balance, the way to top it up, and the latest movements. The shell loaded the
// wallet when it opened; pulling the list down reloads it, and so does a paid top-up.
WalletPageFrame {
    id: page
    property var shell: null
    readonly property var wallet: App.wallet
    readonly property bool loading: wallet.status === LoadStatus.Loading
    readonly property bool failed: wallet.status === LoadStatus.Failure

    function topUp() {
        page.StackView.view.push(Qt.resolvedUrl("TopupScreen.qml"), {
            shell: shell,
            done: function (outcome) { if (outcome === true) App.wallet.requestLoad() }
        })
    }

    objectName: "walletScreen"
    title: qsTr("My wallet")
    refresh: function () { App.wallet.requestLoad() }

    DCard {
        objectName: "walletBalanceCard"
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
                    objectName: "walletBalanceLoading"
                    visible: page.loading && !page.wallet.hasWallet
                    anchors.verticalCenter: parent.verticalCenter
                    size: 22
                    color: Theme.active
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "walletBalanceFailed"
                    visible: page.failed && !page.wallet.hasWallet
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Failed to load")
                    color: Theme.danger
                    font: Theme.font(16, 700)
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "walletBalance"
                    visible: !(page.loading || page.failed) || page.wallet.hasWallet
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.wallet.balanceFormatted
                    color: Theme.textStrong
                    font: Theme.mono(36)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Available balance") + " " + text
                }
            }
        }
    }
    DButton {
        objectName: "walletTopUp"
        fullWidth: true
        text: qsTr("Top up")
        action: page.topUp
    }
    Eyebrow {
        width: parent.width
        label: qsTr("Transaction history")
    }
    PayLoader {
        objectName: "walletListLoading"
        width: parent.width
        visible: page.loading && page.wallet.transactions.length === 0
    }
    DCard {
        objectName: "walletTransactions"
        width: parent.width
        visible: page.wallet.transactions.length > 0
        padding: 0
        Column {
            width: parent.width
            Repeater {
                model: page.wallet.transactions
                delegate: TransactionRow {
                    required property var modelData
                    required property int index
                    width: parent.width
                    transaction: modelData
                    last: index === page.wallet.transactions.length - 1
                }
            }
        }
    }
    DCard {
        objectName: "walletEmpty"
        width: parent.width
        visible: !page.loading && page.wallet.transactions.length === 0
        padding: 28
        Column {
            width: parent.width
            spacing: 10
            Glyph {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "history"
                size: 28
                color: Theme.textHint
            }
            Text {
                textFormat: Text.PlainText
                objectName: "walletEmptyText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.failed ? qsTr("Could not load transactions.") : qsTr("No transactions yet.")
                color: Theme.textMuted
                font: Theme.font(13, 500)
            }
        }
    }
}
