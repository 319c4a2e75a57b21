import QtQuick
import QtQuick.Controls
import Tovra

// Pays an order: the QPay invoice of a checkout result, or, when nothing was left to pay, straight
// on to the receipt. Once paid, the entitlement and the wallet reload and the receipt replaces
// every page above the first.
Item {
    id: page
    // A CheckoutResult.
    required property var result
    property var shell: null
    // For tests: how often and how long the invoice is polled.
    property int pollIntervalMs: 4000
    property int maxPolls: 75
    property bool _alive: true
    property bool _paidHandled: false

    readonly property var _quote: result.quote
    readonly property bool _showsMnt: _quote.mntAmount > 0

    function _shown() {
        return _alive && (!page.StackView.view || page.StackView.status === StackView.Active)
    }

    function onPaid(payment) {
        if (_paidHandled || !_shown())
            return
        _paidHandled = true
        App.entitlement.requestLoad()
        App.wallet.requestLoad()
        const view = page.StackView.view
        const receipt = Qt.resolvedUrl("PaymentSuccessScreen.qml")
        const properties = { result: page.result, payment: payment, shell: page.shell }
        if (view && view.depth > 1)
            view.replace(view.get(1), receipt, properties)
        else if (view)
            view.push(receipt, properties)
    }

    function orderLabel() {
        App.locale.languageCode // re-read when the language changes
        return _quote.package === "" ? "" : App.checkout.orderLabel(_quote.package, _quote.cycle)
    }

    objectName: "checkoutPaymentScreen"

    PayLoader {
        objectName: "paidOrderLoader"
        visible: page.result.isPaid
        anchors.centerIn: parent
        width: 96
    }

    Loader {
        anchors.fill: parent
        active: !page.result.isPaid
        sourceComponent: QpayPaymentView {
            invoice: page.result.invoice
            title: qsTr("QPay payment")
            eyebrow: page.orderLabel()
            amount: page._showsMnt ? PayFormat.mnt(page._quote.mntAmount) : PayFormat.usd(page._quote.totalUsd)
            pill: page._showsMnt ? PayFormat.usd(page._quote.totalUsd) : ""
            pollIntervalMs: page.pollIntervalMs
            maxPolls: page.maxPolls
            paid: page.onPaid
            cancel: function () { Kit.popCurrent(page) }
        }
    }

    // An order with nothing left to pay goes on to the receipt once the page is shown: while the
    // stack still pushes it, onPaid would pass it by.
    Component.onCompleted: {
        if (result.isPaid)
            Qt.callLater(onPaid, undefined)
    }
    StackView.onActivated: {
        if (result.isPaid)
            onPaid(undefined)
    }
    Component.onDestruction: _alive = false
}
