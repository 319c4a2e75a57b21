import QtQuick
import QtQuick.Controls
import Tovra

// Pays a wallet top-up: its QPay invoice until paid, then the new balance. "Done" closes the
// page with the outcome true; leaving it unpaid gives no outcome.
Item {
    id: page
    // A QpayInvoice.
    required property var invoice
    property var shell: null
    // Told the outcome when the page closes after a paid top-up.
    property var done: function (outcome) {}
    property int pollIntervalMs: 4000
    property int maxPolls: 75
    property bool isPaid: false

    function onPaid(payment) {
        if (isPaid)
            return
        isPaid = true
        App.wallet.requestLoad()
    }

    function finish() {
        const outcome = page.done
        Kit.popCurrent(page)
        outcome(true)
    }

    objectName: "topupQrScreen"

    Loader {
        anchors.fill: parent
        active: !page.isPaid
        sourceComponent: QpayPaymentView {
            invoice: page.invoice
            title: qsTr("Top up with QPay")
            eyebrow: qsTr("Top-up amount")
            amount: PayFormat.mnt(page.invoice.amountMnt)
            pollIntervalMs: page.pollIntervalMs
            maxPolls: page.maxPolls
            paid: page.onPaid
            cancel: function () { Kit.popCurrent(page) }
        }
    }

    DesktopPage {
        visible: page.isPaid
        anchors.fill: parent
        maxWidth: 520

        Column {
            objectName: "topupSuccess"
            width: parent.width
            y: Math.max(24, (parent.height - height) / 2 - 40)
            spacing: 14

            SuccessCircle { anchors.horizontalCenter: parent.horizontalCenter }
            DText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: DText.Title
                text: qsTr("Top-up successful")
                Accessible.role: Accessible.Heading
            }
            DText {
                objectName: "topupNewBalance"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: DText.Body
                size: 15
                text: qsTr("New balance: ") + (App.wallet.hasWallet ? App.wallet.balanceFormatted : "—")
            }
            Item { width: 1; height: 6 }
            DButton {
                objectName: "topupDone"
                fullWidth: true
                text: qsTr("Done")
                action: page.isPaid ? page.finish : null
            }
        }
    }
}
