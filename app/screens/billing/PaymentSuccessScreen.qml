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
                    ValueRow {
                        width: parent.width
                        label: qsTr("Transaction ID")
                        text: page.receipt.transactionId
                        valueName: "receiptTransactionId"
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
                        label: qsTr("Amount")
                        text: page.receipt.amount
                        valueName: "receiptAmount"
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
