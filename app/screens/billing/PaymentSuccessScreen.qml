import QtQuick
import QtQuick.Controls
import Tovra

// The receipt of a paid order. "Back to home" closes every page above the first and asks the
// shell for its home tab.
Item {
    id: page
    // The CheckoutResult of the order and the PaymentModel the service confirmed (undefined when
    // nothing was left to pay).
    required property var result
    property var payment
    property var shell: null

    readonly property var receipt: {
        App.locale.languageCode // re-made when the language changes
        return PayFormat.receipt(result, payment)
    }

    property bool idCopied: false

    function copyId() {
        Clipboard.setText(receipt.transactionId)
        idCopied = true
    }

    function backToHome() {
        const view = page.StackView.view
        if (view && view.depth > 1)
            view.pop(view.get(0))
        App.push.route = "home"
    }

    objectName: "paymentSuccessScreen"

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(520, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - height) / 2)
            spacing: 14

            SuccessCircle { anchors.horizontalCenter: parent.horizontalCenter }
            DText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: DText.Title
                text: qsTr("Payment successful")
                Accessible.role: Accessible.Heading
            }
            DText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: DText.Body
                text: qsTr("Thank you! Your subscription is now active.")
            }
            DCard {
                objectName: "receiptCard"
                width: parent.width
                Column {
                    width: parent.width
                    Item {
                        // The whole id, selectable and with Copy: it is what support asks for.
                        width: parent.width
                        implicitHeight: idColumn.height + 16
                        Column {
                            id: idColumn
                            y: 8
                            width: parent.width - copyId.width - 12
                            spacing: 4
                            DText {
                                width: parent.width
                                textStyle: DText.Body
                                size: 12
                                text: qsTr("Transaction ID")
                            }
                            TextEdit {
                                objectName: "receiptTransactionId"
                                width: parent.width
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.WrapAnywhere
                                text: page.receipt.transactionId
                                color: Theme.textStrong
                                selectionColor: Theme.withAlpha(Theme.accent, 0.4)
                                font: Theme.font(13, 700)
                                Accessible.role: Accessible.StaticText
                                Accessible.name: qsTr("Transaction ID") + " " + text
                            }
                        }
                        DButton {
                            id: copyId
                            objectName: "receiptCopyId"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            kind: DButton.Outline
                            compact: true
                            text: page.idCopied ? qsTr("Copied") : qsTr("Copy")
                            action: page.receipt.transactionId !== "" ? page.copyId : null
                        }
                    }
                    ValueRow {
                        width: parent.width
                        label: qsTr("Date")
                        text: page.receipt.date
                        valueName: "receiptDate"
                    }
                    ValueRow {
                        width: parent.width
                        label: qsTr("Payment method")
                        text: page.receipt.method
                        valueName: "receiptMethod"
                    }
                    ValueRow {
                        width: parent.width
                        label: qsTr("Plan")
                        text: page.receipt.plan
                        valueName: "receiptPlan"
                    }
                    ValueRow {
                        width: parent.width
                        visible: page.receipt.amountMnt !== ""
                        label: qsTr("Paid")
                        text: page.receipt.amountMnt
                        valueName: "receiptAmountMnt"
                    }
                    ValueRow {
                        width: parent.width
                        label: page.receipt.amountMnt !== "" ? qsTr("In dollars") : qsTr("Amount")
                        text: page.receipt.amount
                        valueName: "receiptAmount"
                        valueColour: page.receipt.amountMnt !== "" ? Theme.textMuted : Theme.textStrong
                    }
                    ValueRow {
                        width: parent.width
                        visible: page.receipt.bonusUsed !== ""
                        label: qsTr("Bonus used")
                        text: page.receipt.bonusUsed
                        valueName: "receiptBonusUsed"
                    }
                    ValueRow {
                        width: parent.width
                        visible: page.receipt.expiresOn !== ""
                        label: qsTr("Expires on")
                        text: page.receipt.expiresOn
                        valueName: "receiptExpiresOn"
                    }
                    ValueRow {
                        width: parent.width
                        label: qsTr("Status")
                        text: qsTr("Successful")
                        valueColour: Theme.active
                    }
                }
            }
            Item { width: 1; height: 4 }
            DButton {
                objectName: "receiptBackHome"
                fullWidth: true
                text: qsTr("Back to home")
                action: page.backToHome
            }
        }
    }
}
