import QtQuick
import QtQuick.Controls
import Tovra

// The plans page: a billing cycle, a package, a promo code and the wallet bonus, with a live quote
// of the order. Each opening clears the promo and reloads the prices and the quote; the choices
// live with the page.
Item {
    id: page
    property var shell: null
    property string selectedCycle: "yearly"
    property string selectedPackage: "personal"
    property bool useBonus: false
    property string promoMessage: ""
    property bool _alive: true

    // The quote counts only while it belongs to the current choice.
    readonly property var quote: {
        const q = App.checkout.quote
        return q && q.package === selectedPackage && (q.cycle === selectedCycle || q.cycle === "") ? q : undefined
    }
    readonly property var cyclePrice: {
        App.checkout.cycles // re-read when the price list changes
        return App.checkout.cyclePrice(selectedCycle)
    }

    function refreshQuote() {
        App.checkout.requestQuote(selectedCycle, selectedPackage, useBonus)
    }

    // A cycle the price list no longer offers gives way to "yearly", else the longest, without a
    // new quote: the summary shows the price list's figures until the next change.
    function _adoptCycle() {
        const cycles = App.checkout.cycles
        if (cycles.length === 0)
            return
        for (let i = 0; i < cycles.length; ++i) {
            if (cycles[i].cycle === selectedCycle)
                return
        }
        let adopted = cycles[cycles.length - 1].cycle
        for (let j = 0; j < cycles.length; ++j) {
            if (cycles[j].cycle === "yearly")
                adopted = "yearly"
        }
        selectedCycle = adopted
    }

    function selectCycle(cycle) {
        if (cycle === selectedCycle)
            return
        selectedCycle = cycle
        refreshQuote()
    }

    function selectPackage(pkg) {
        if (pkg === selectedPackage)
            return
        selectedPackage = pkg
        if (!App.checkout.hasValidPromo) {
            refreshQuote()
            return
        }
        App.checkout.requestPromo(App.checkout.promoCode, pkg).then(function (answer) {
            if (!page._alive)
                return
            if (answer && !answer.valid)
                page.promoMessage = answer.reason !== "" ? answer.reason
                                                         : qsTr("This promo code does not apply to this plan.")
            page.refreshQuote()
        })
    }

    function applyPromo(text) {
        const code = text.trim()
        if (code === "")
            return
        page.forceActiveFocus()
        App.checkout.requestPromo(code, selectedPackage).then(function (answer) {
            if (!page._alive)
                return
            if (!answer) {
                page.promoMessage = App.checkout.error !== "" ? App.checkout.error : qsTr("Could not verify the code.")
            } else if (answer.valid) {
                page.promoMessage = ""
                if (answer.isFree)
                    page.useBonus = false
                page.refreshQuote()
            } else {
                page.promoMessage = answer.reason !== "" ? answer.reason
                                                         : qsTr("This promo code was not found or has expired.")
            }
        })
    }

    function removePromo() {
        App.checkout.clearPromo()
        promoMessage = ""
        body.clearPromoField()
        refreshQuote()
    }

    function promoTyped() {
        if (promoMessage !== "")
            promoMessage = ""
    }

    function toggleBonus() {
        useBonus = !useBonus
        refreshQuote()
    }

    function retryPricing() {
        App.checkout.requestPricing()
        refreshQuote()
    }

    function proceed() {
        const view = page.StackView.view
        if (view)
            view.push(Qt.resolvedUrl("OrderSummaryScreen.qml"),
                      { pkg: selectedPackage, cycle: selectedCycle, useBonus: useBonus, shell: shell })
    }

    function _open() {
        if (!_alive)
            return
        App.checkout.clearPromo()
        App.checkout.requestPricing()
        refreshQuote()
    }

    objectName: "billingScreen"

    Connections {
        target: App.checkout
        function onStateChanged() { page._adoptCycle() }
    }

    DesktopPlansBody {
        id: body
        anchors.fill: parent
        screen: page
    }

    Component.onCompleted: {
        _adoptCycle()
        Qt.callLater(_open)
    }
    Component.onDestruction: _alive = false
}
