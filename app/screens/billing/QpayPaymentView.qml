import QtQuick
import QtQuick.Controls
import Tovra

// Shows a QPay invoice and waits for it to be paid: the service is asked every pollIntervalMs
// for at most maxPolls times, whenever the application comes back to the foreground, and by the
// user's "Check payment". The hosting page gets `paid(payment)` once and `cancel()`.
Item {
    id: view
    property var invoice // a QpayInvoice
    readonly property string paymentId: invoice ? invoice.paymentId : ""
    readonly property string qrImage: invoice ? invoice.qrImage : ""
    readonly property string qrText: invoice ? invoice.qrText : ""
    readonly property var links: invoice ? invoice.links : []
    readonly property bool mock: invoice ? invoice.mock : false
    property string title
    property string eyebrow
    property string amount
    property string pill
    property var paid: function (payment) {}
    property var cancel: function () {}
    property CheckoutCubit checkout: App.checkout
    property int pollIntervalMs: 4000
    property int maxPolls: 75

    readonly property alias watch: watch
    readonly property string timedOutText: qsTr("Automatic checking stopped — tap \"Check payment\" once you've paid.")

    function checkByHand() {
        watch.checkByHand()
    }

    // A check by hand found nothing yet; said in the status until the next check.
    property bool notReceived: false
    // The payment code was just copied; the Copy button says so for a moment.
    property bool copied: false

    function copy() {
        if (qrText === "")
            return
        Clipboard.setText(qrText)
        copied = true
        copiedTimer.restart()
    }

    objectName: "qpayPaymentView"

    PaymentWatch {
        id: watch
        checkout: view.checkout
        paymentId: view.paymentId
        intervalMs: view.pollIntervalMs
        maxChecks: view.maxPolls
        onConfirmed: function (payment) { view.paid(payment) }
        onNotReceived: view.notReceived = true
        onProgressChanged: if (checkingByHand) view.notReceived = false
    }

    Timer {
        id: copiedTimer
        interval: 2500
        onTriggered: view.copied = false
    }

    DesktopQpayLayout {
        anchors.fill: parent
        view: view
    }

    Component.onCompleted: Qt.callLater(watch.start)
    Component.onDestruction: watch.stop()
}
