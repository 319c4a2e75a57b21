import QtQuick
import QtQuick.Controls
import Tovra

// The order summary: the service's final quote for the chosen package, cycle and bonus, the
// tögrög amount and the rate, and the step that creates the payment.
Item {
    id: page
    required property string pkg
    required property string cycle
    required property bool useBonus
    property var shell: null
    property bool _alive: true

    function loadQuote() {
        App.checkout.requestQuote(cycle, pkg, useBonus)
    }

    function _shown() {
        return _alive && (!page.StackView.view || page.StackView.status === StackView.Active)
    }

    function pay() {
        App.checkout.requestCheckout(pkg, cycle, useBonus).then(function (result) {
            if (!page._shown())
                return
            if (!result) {
                if (page.shell && page.shell.notices)
                    page.shell.notices.showNotice(page, App.checkout.error !== "" ? App.checkout.error
                                                                                 : qsTr("Could not start the purchase."))
                return
            }
            page.StackView.view.push(Qt.resolvedUrl("CheckoutPaymentScreen.qml"), { result: result, shell: page.shell })
        })
    }

    objectName: "orderSummaryScreen"

    DesktopOrderSummaryBody {
        anchors.fill: parent
        screen: page
    }

    Component.onCompleted: Qt.callLater(function () { if (page._alive) page.loadQuote() })
    Component.onDestruction: _alive = false
}
