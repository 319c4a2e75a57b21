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
    // The shell whose notices this view uses (null: none shown).
    property var shell: null
    property CheckoutCubit checkout: App.checkout
    property int pollIntervalMs: 4000
    property int maxPolls: 75

    readonly property alias watch: watch
    readonly property string timedOutText: qsTr("Automatic checking stopped — tap \"Check payment\" once you've paid.")

    function checkByHand() {
        watch.checkByHand()
    }

    function copy() {
        if (qrText === "")
            return
        Clipboard.setText(qrText)
        _notify(qsTr("Copied"), Theme.active)
    }

    function _notify(text, colour) {
        if (shell && shell.notices)
            shell.notices.showNotice(view, text, colour)
    }

    objectName: "qpayPaymentView"

    PaymentWatch {
        id: watch
        checkout: view.checkout
        paymentId: view.paymentId
        intervalMs: view.pollIntervalMs
        maxChecks: view.maxPolls
        onConfirmed: function (payment) {
            // A "not received yet" from an earlier check would linger over what comes next.
            if (view.shell && view.shell.notices)
                view.shell.notices.dismissNotice()
            view.paid(payment)
        }
        onNotReceived: view._notify(qsTr("Payment hasn't been received yet."), Theme.warning)
    }

    DesktopQpayLayout {
        anchors.fill: parent
        view: view
    }

    Component.onCompleted: Qt.callLater(watch.start)
    Component.onDestruction: watch.stop()
}
