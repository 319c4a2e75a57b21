import QtQuick
import Tovra

// How the order summary is drawn: the quote's figures and what the plan includes in the main
// column; the payment in tögrög, its button and three notes beside them.
DesktopSplit {
    id: body
    required property var screen

    readonly property var checkout: App.checkout
    readonly property var quote: checkout.quote
    readonly property bool ready: checkout.quoteStatus !== LoadStatus.Loading && !!quote
    readonly property var promo: checkout.promo
    readonly property bool hasRate: ready && quote.totalUsd > 0 && quote.exchangeRate > 0
    readonly property bool free: ready && quote.freePromo
    // Something is left for QPay; otherwise the bonus or a free code covers the whole order.
    readonly property bool viaQpay: ready && quote.totalUsd > 0

    function orderLabel() {
        App.locale.languageCode
        if (!ready)
            return ""
        return free ? checkout.packageLabel(quote.package) + " · "
                      + PayFormat.freeAccess(promo ? promo.durationDays : undefined)
                    : checkout.orderLabel(quote.package, quote.cycle)
    }
    function discountLabel() {
        return promo && promo.value !== undefined
            ? qsTr("Promo discount (%1%)").arg(PayFormat.percent(promo.value))
            : qsTr("Promo discount")
    }

    objectName: "orderSummaryBody"

    head: PayPageHead {
        title: qsTr("Order summary")
        subtitle: qsTr("Review your selection before creating the payment.")
    }

    firstStack: [
        PayErrorCard {
            objectName: "orderQuoteError"
            visible: !body.ready && body.checkout.quoteStatus === LoadStatus.Failure
            text: body.checkout.error !== "" ? body.checkout.error : qsTr("Could not load the quote.")
            buttonText: qsTr("Retry")
            buttonAction: body.screen.loadQuote
        },
        PayLoader {
            objectName: "orderLoader"
            visible: !body.ready && body.checkout.quoteStatus !== LoadStatus.Failure
        },
        DCard {
            objectName: "selectedPlanCard"
            visible: body.ready
            padding: 22
            Column {
                width: parent.width
                spacing: 6
                Eyebrow {
                    width: parent.width
                    label: qsTr("Selected plan")
                }
                DText {
                    objectName: "orderTitle"
                    width: parent.width
                    textStyle: DText.CardTitle
                    size: 17
                    text: body.orderLabel()
                }
                Item { width: 1; height: 4 }
                ValueRow {
                    // A free code gives days, not a price cut.
                    width: parent.width
                    visible: !body.free
                    label: qsTr("Plan price")
                    text: body.ready ? PayFormat.usd(body.quote.listPriceUsd) : ""
                    valueName: "orderListPrice"
                    struck: body.ready && body.quote.promoDiscountUsd > 0
                    valueColour: struck ? Theme.textHint : Theme.textStrong
                }
                ValueRow {
                    readonly property bool discounted: body.ready && body.quote.promoDiscountUsd > 0
                    width: parent.width
                    visible: !body.free
                    label: discounted ? body.discountLabel() : qsTr("Promo code")
                    text: discounted ? PayFormat.minusUsd(body.quote.promoDiscountUsd) : qsTr("Not used")
                    valueColour: discounted ? Theme.accent : Theme.textMuted
                    valueName: "orderPromo"
                }
                ValueRow {
                    readonly property bool used: body.ready && body.quote.bonusRedeemedUsd > 0
                    width: parent.width
                    visible: !body.free
                    label: qsTr("Bonus applied")
                    text: used ? PayFormat.minusUsd(body.quote.bonusRedeemedUsd) : qsTr("Not used")
                    valueColour: used ? Theme.textStrong : Theme.textMuted
                    valueName: "orderBonus"
                }
                ValueRow {
                    width: parent.width
                    visible: body.ready && body.quote.expiresAt !== undefined
                    label: qsTr("Expires on")
                    text: visible ? PayFormat.date(body.quote.expiresAt) : ""
                    valueName: "orderExpiresOn"
                }
                DDivider { width: parent.width; margin: 6 }
                TotalRow {
                    objectName: "orderTotal"
                    width: parent.width
                    label: qsTr("Total due")
                    value: body.ready ? PayFormat.usd(body.quote.totalUsd) : ""
                }
                DText {
                    objectName: "orderCashback"
                    width: parent.width
                    visible: body.ready && !body.quote.freePromo && body.quote.cashbackUsd > 0
                    textStyle: DText.Body
                    size: 12
                    color: Theme.active
                    text: visible ? qsTr("You'll get %1 (5%) cashback on this payment.").arg(PayFormat.usd(body.quote.cashbackUsd)) : ""
                }
                DText {
                    objectName: "orderFreeNote"
                    width: parent.width
                    visible: body.ready && body.quote.freePromo
                    textStyle: DText.Body
                    size: 12
                    color: Theme.active
                    text: qsTr("Free access will be activated with your promo code — no payment needed.")
                }
            }
        },
        DCard {
            objectName: "includedCard"
            visible: body.ready
            padding: 22
            Column {
                width: parent.width
                spacing: 10
                DText {
                    textStyle: DText.Label
                    text: qsTr("What's included?")
                }
                FeatureItem {
                    width: parent.width
                    text: !body.ready ? ""
                        : body.quote.package === "addon" ? qsTr("+2 devices until your plan ends")
                        : qsTr("Use on %1 devices at once").arg(body.checkout.devicesOf(body.quote.package))
                }
                CountriesFeature { width: parent.width }
                FeatureItem { width: parent.width; text: qsTr("Unlimited traffic, high speed") }
            }
        }
    ]

    secondStack: [
        DCard {
            objectName: "paymentCard"
            visible: body.ready
            padding: 22
            Column {
                width: parent.width
                spacing: 8
                DText {
                    textStyle: DText.CardTitle
                    text: qsTr("Payment details")
                }
                DText {
                    objectName: "orderPaymentNote"
                    width: parent.width
                    textStyle: DText.Body
                    size: 12
                    text: body.viaQpay ? qsTr("Paid once via QPay. It does not auto-renew.")
                                       : body.free ? qsTr("Your promo code covers this order. No QPay invoice is created.")
                                                   : qsTr("Your bonus covers this order. No QPay invoice is created.")
                }
                DDivider { width: parent.width; margin: 6 }
                ValueRow {
                    width: parent.width
                    label: qsTr("USD amount")
                    text: body.ready ? PayFormat.usd(body.quote.totalUsd) : ""
                    valueName: "orderUsdAmount"
                }
                ValueRow {
                    width: parent.width
                    visible: body.hasRate
                    label: qsTr("Today's rate")
                    text: visible ? "1 USD = " + PayFormat.mnt(body.quote.exchangeRate) : ""
                    valueName: "orderRate"
                }
                TotalRow {
                    objectName: "orderMntTotal"
                    width: parent.width
                    visible: body.ready && body.quote.mntAmount > 0
                    label: qsTr("QPay amount")
                    value: visible ? PayFormat.mnt(body.quote.mntAmount) : ""
                }
                Item { width: 1; height: 4 }
                DButton {
                    objectName: "orderPay"
                    fullWidth: true
                    text: body.ready && body.quote.totalUsd > 0 ? qsTr("Create QPay payment") : qsTr("Activate")
                    busy: body.checkout.submitting
                    action: body.screen.pay
                }
            }
        },
        NoteCard {
            objectName: "orderRateNote"
            visible: body.viaQpay
            icon: "info"
            heading: qsTr("About the exchange rate")
            text: qsTr("USD is converted to MNT at the bank rate on the day the invoice is created. The amount does not change afterwards.")
        },
        NoteCard {
            icon: "alert"
            heading: qsTr("Refund policy")
            text: qsTr("Activated plans are non-refundable. If something goes wrong, contact us via Support.")
        },
        NoteCard {
            icon: "shield"
            heading: qsTr("No card details stored")
            text: qsTr("Payments go through the QPay network. Tovra VPN never stores card numbers.")
        }
    ]
}
