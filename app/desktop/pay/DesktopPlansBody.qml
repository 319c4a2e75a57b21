import QtQuick
import QtQuick.Controls
import Tovra

// How the plans page is drawn: promo code, bonus, cycles and packages in the main column, the
// order summary beside them. Reads the page (`screen`) and the checkout state; every action goes
// back to the page.
DesktopSplit {
    id: body
    required property var screen

    readonly property var checkout: App.checkout
    readonly property var cycles: checkout.cycles
    readonly property bool free: checkout.hasFreePromo
    readonly property var quote: screen.quote
    readonly property var cyclePrice: screen.cyclePrice
    readonly property real price: cyclePrice ? cyclePrice.priceFor(screen.selectedPackage) : 0
    readonly property real listPrice: quote ? quote.listPriceUsd : price
    readonly property real total: quote ? quote.totalUsd : price
    readonly property real discount: quote ? quote.promoDiscountUsd : 0
    readonly property real bonus: quote ? quote.bonusRedeemedUsd : 0
    readonly property real cashback: quote ? quote.cashbackUsd : 0
    readonly property var promo: checkout.promo

    function clearPromoField() {
        promoField.text = ""
    }

    // Labels made in C++ follow the language through this read.
    function label(make) {
        App.locale.languageCode
        return make()
    }
    function devicesText(pkg) {
        return qsTr("%1 devices").arg(checkout.devicesOf(pkg))
    }
    function promoSuccessTitle() {
        return free ? qsTr("Code %1 applied — free").arg(checkout.promoCode)
                    : qsTr("Code %1 applied").arg(checkout.promoCode)
    }
    function promoSuccessText() {
        if (!promo)
            return ""
        if (!free)
            return qsTr("%1% discount applied").arg(PayFormat.percent(promo.value === undefined ? 0 : promo.value))
        // Nothing is active before Activate: the code's gift is said as what will be.
        let text = promo.durationDays !== undefined
            ? qsTr("Free access for %1 days will be activated.").arg(promo.durationDays)
            : qsTr("Free access will be activated.")
        let ends = ""
        if (quote && quote.freePromo && quote.expiresAt !== undefined)
            ends = PayFormat.date(quote.expiresAt)
        else if (promo.durationDays !== undefined)
            ends = PayFormat.date(new Date(Date.now() + promo.durationDays * 86400000))
        if (ends !== "")
            text += " " + qsTr("Ends: %1.").arg(ends)
        return text + " " + qsTr("No payment required.")
    }
    function discountLabel() {
        if (!promo || promo.value === undefined)
            return qsTr("Promo discount")
        return qsTr("Promo %1 (%2%)").arg(checkout.promoCode).arg(PayFormat.percent(promo.value))
    }
    function segmentText(c) {
        App.locale.languageCode
        let text = checkout.cycleLabel(c.cycle) + " · " + PayFormat.usd(c.priceFor(screen.selectedPackage))
        const saving = checkout.savingsPercent(c.cycle)
        if (saving !== undefined)
            text += " · " + qsTr("Save %1%").arg(saving)
        return text
    }
    function perPeriodText(pkg) {
        if (!cyclePrice)
            return ""
        App.locale.languageCode
        const amount = cyclePrice.priceFor(pkg)
        if (cyclePrice.months < 2)
            return PayFormat.usd(amount) + qsTr(" total")
        return PayFormat.usd(amount / cyclePrice.months) + qsTr("/mo") + " · " + checkout.cycleLabel(cyclePrice.cycle)
    }

    objectName: "plansBody"

    head: PayPageHead {
        title: qsTr("Choose a plan")
        subtitle: qsTr("Choose the duration and number of devices for one account.")
    }

    firstStack: [
        DCard {
            // Promo code
            objectName: "promoCard"
            padding: 20
            Column {
                width: parent.width
                spacing: 12
                DText {
                    textStyle: DText.Label
                    text: qsTr("Promo code")
                }
                Row {
                    visible: !body.checkout.hasValidPromo
                    width: parent.width
                    spacing: 10
                    DInputBox {
                        width: parent.width - applyButton.width - parent.spacing
                        invalid: body.screen.promoMessage !== ""
                        TextInput {
                            id: promoField
                            objectName: "promoField"
                            anchors.fill: parent
                            verticalAlignment: TextInput.AlignVCenter
                            color: Theme.textStrong
                            font: Theme.font(14, 600, 0.6)
                            selectionColor: Theme.withAlpha(Theme.accent, 0.4)
                            clip: true
                            activeFocusOnTab: true
                            maximumLength: 40
                            Accessible.role: Accessible.EditableText
                            Accessible.name: qsTr("Promo code")
                            onTextEdited: {
                                const upper = text.toUpperCase()
                                if (upper !== text) {
                                    const at = cursorPosition
                                    text = upper
                                    cursorPosition = at
                                }
                                body.screen.promoTyped()
                            }
                            onAccepted: body.screen.applyPromo(text)
                            Text {
                                textFormat: Text.PlainText
                                anchors.fill: parent
                                verticalAlignment: Text.AlignVCenter
                                visible: promoField.text === ""
                                text: qsTr("Enter a promo code if you have one")
                                color: Theme.textHint
                                font: Theme.font(13, 500)
                                elide: Text.ElideRight
                            }
                        }
                    }
                    DButton {
                        id: applyButton
                        objectName: "promoApply"
                        kind: DButton.Outline
                        text: qsTr("Apply")
                        busy: body.checkout.promoChecking
                        action: function () { body.screen.applyPromo(promoField.text) }
                    }
                }
                Item {
                    visible: body.checkout.hasValidPromo
                    width: parent.width
                    height: removeButton.height
                    Text {
                        textFormat: Text.PlainText
                        objectName: "promoHeldCode"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: body.checkout.promoCode
                        color: Theme.textStrong
                        font: Theme.font(16, 800, 0.8)
                    }
                    DButton {
                        id: removeButton
                        objectName: "promoRemove"
                        anchors.right: parent.right
                        kind: DButton.Ghost
                        compact: true
                        text: qsTr("Remove")
                        action: body.screen.removePromo
                    }
                }
                PromoRow {
                    objectName: "promoRefusal"
                    visible: !body.checkout.hasValidPromo && body.screen.promoMessage !== ""
                    width: parent.width
                    refused: true
                    title: qsTr("Invalid code")
                    text: body.screen.promoMessage
                }
                PromoRow {
                    objectName: "promoSuccess"
                    visible: body.checkout.hasValidPromo
                    width: parent.width
                    title: body.label(body.promoSuccessTitle)
                    text: body.label(body.promoSuccessText)
                }
            }
        },
        DCard {
            // Bonus
            objectName: "bonusCard"
            visible: !body.free && App.wallet.balance > 0
            padding: 20
            Item {
                width: parent.width
                height: Math.max(bonusTexts.height, bonusToggle.height)
                Column {
                    id: bonusTexts
                    anchors.left: parent.left
                    anchors.right: bonusToggle.left
                    anchors.rightMargin: 16
                    spacing: 4
                    DText {
                        width: parent.width
                        textStyle: DText.Label
                        size: 13
                        text: qsTr("Bonus balance: ") + PayFormat.usd(App.wallet.balance)
                    }
                    DText {
                        width: parent.width
                        textStyle: DText.Body
                        size: 12
                        text: body.screen.useBonus ? qsTr("Applied up to 100% of the order total.")
                                                   : qsTr("Turn on to deduct up to 100% of the order total.")
                    }
                }
                DToggle {
                    id: bonusToggle
                    objectName: "bonusToggle"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    on: body.screen.useBonus
                    action: body.screen.toggleBonus
                    Accessible.name: qsTr("Use bonus balance")
                }
            }
        },
        PayErrorCard {
            objectName: "quoteError"
            visible: body.checkout.quoteStatus === LoadStatus.Failure
            text: body.checkout.error
        },
        PayLoader {
            objectName: "pricingLoader"
            visible: body.checkout.pricingStatus === LoadStatus.Loading && body.cycles.length === 0
        },
        PayErrorCard {
            objectName: "pricingError"
            visible: body.checkout.pricingStatus === LoadStatus.Failure && body.cycles.length === 0
            text: qsTr("Could not load pricing. Pull down to refresh.")
            buttonText: qsTr("Retry")
            buttonAction: body.screen.retryPricing
        },
        PayErrorCard {
            objectName: "noPricing"
            visible: body.cycles.length > 0 && !body.cyclePrice
            quiet: true
            text: qsTr("No active pricing available right now.")
        },
        Column {
            // Duration and devices, dimmed and out of reach while a free code holds
            objectName: "planChoice"
            visible: body.cycles.length > 0 && !!body.cyclePrice
            spacing: 14
            opacity: body.free ? 0.38 : 1
            enabled: !body.free

            DText {
                textStyle: DText.Label
                text: qsTr("Duration")
            }
            Row {
                id: segments
                objectName: "cycleSegments"
                width: parent.width
                spacing: 6
                Repeater {
                    model: body.cycles
                    delegate: ChoiceTile {
                        id: segment
                        required property var modelData
                        selected: modelData.cycle === body.screen.selectedCycle
                        action: function () { body.screen.selectCycle(modelData.cycle) }
                        objectName: "cycle_" + modelData.cycle
                        width: (segments.width - segments.spacing * (body.cycles.length - 1)) / body.cycles.length
                        height: Math.max(48, segmentText.implicitHeight + 18)
                        Accessible.name: segmentText.text
                        Text {
                            id: segmentText
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            width: parent.width - 16
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: body.segmentText(segment.modelData)
                            color: segment.selected ? Theme.textStrong : Theme.textMuted
                            font: Theme.font(12, segment.selected ? 700 : 600)
                        }
                    }
                }
            }
            DText {
                textStyle: DText.Label
                text: qsTr("Number of devices")
            }
            Row {
                id: packages
                width: parent.width
                spacing: 12
                readonly property real cardHeight: Math.max(personalCard.implicitHeight, familyCard.implicitHeight)
                PlanCard {
                    id: personalCard
                    objectName: "package_personal"
                    width: (parent.width - parent.spacing) / 2
                    height: packages.cardHeight
                    icon: "shieldCheck"
                    title: body.label(function () { return body.checkout.packageLabel("personal") }) + " · " + body.devicesText("personal")
                    price: PayFormat.usd(body.cyclePrice ? body.cyclePrice.base : 0)
                    detail: body.perPeriodText("personal")
                    selected: body.screen.selectedPackage === "personal"
                    action: function () { body.screen.selectPackage("personal") }
                }
                PlanCard {
                    id: familyCard
                    objectName: "package_family"
                    width: (parent.width - parent.spacing) / 2
                    height: packages.cardHeight
                    icon: "group"
                    title: body.label(function () { return body.checkout.packageLabel("family") }) + " · " + body.devicesText("family")
                    price: PayFormat.usd(body.cyclePrice ? body.cyclePrice.family : 0)
                    detail: body.perPeriodText("family")
                    selected: body.screen.selectedPackage === "family"
                    action: function () { body.screen.selectPackage("family") }
                }
            }
        },
        DCard {
            objectName: "includedCard"
            padding: 20
            Column {
                width: parent.width
                spacing: 10
                DText {
                    textStyle: DText.Label
                    text: qsTr("Included in every plan")
                }
                CountriesFeature { width: parent.width }
                FeatureItem { width: parent.width; text: qsTr("Unlimited traffic, high speed") }
                FeatureItem { width: parent.width; text: qsTr("Mongolian language, QPay payments") }
            }
        }
    ]

    secondStack: [
        DCard {
            objectName: "summaryCard"
            padding: 22
            Column {
                width: parent.width
                spacing: 8
                Eyebrow {
                    width: parent.width
                    label: qsTr("Order summary")
                }
                DText {
                    objectName: "summaryTitle"
                    width: parent.width
                    textStyle: DText.CardTitle
                    size: 17
                    text: body.label(function () {
                        return body.free
                            ? body.checkout.packageLabel(body.screen.selectedPackage) + " · "
                              + PayFormat.freeAccess(body.promo ? body.promo.durationDays : undefined)
                            : body.checkout.orderLabel(body.screen.selectedPackage, body.screen.selectedCycle)
                    })
                }
                CountriesFeature { width: parent.width }
                FeatureItem { width: parent.width; text: qsTr("Unlimited traffic, high speed") }
                FeatureItem {
                    width: parent.width
                    text: qsTr("Use on %1 devices at once").arg(body.checkout.devicesOf(body.screen.selectedPackage))
                }
                FeatureItem { width: parent.width; text: qsTr("Mongolian language, QPay payments") }
                DDivider { width: parent.width; margin: 6 }
                ValueRow {
                    // A free code gives days, not a price cut: no cycle's price to strike out.
                    width: parent.width
                    visible: !body.free
                    label: qsTr("Plan price")
                    text: PayFormat.usd(body.listPrice)
                    valueName: "summaryListPrice"
                }
                ValueRow {
                    width: parent.width
                    visible: body.discount > 0 && !body.free
                    label: body.label(body.discountLabel)
                    text: PayFormat.minusUsd(body.discount)
                    valueColour: Theme.accent
                    valueName: "summaryDiscount"
                }
                ValueRow {
                    width: parent.width
                    visible: body.bonus > 0
                    label: qsTr("Bonus applied")
                    text: PayFormat.minusUsd(body.bonus)
                    valueName: "summaryBonus"
                }
                TotalRow {
                    objectName: "summaryTotal"
                    width: parent.width
                    label: qsTr("Amount due")
                    value: PayFormat.usd(body.total)
                }
                ValueRow {
                    width: parent.width
                    visible: body.free && !!body.quote && body.quote.expiresAt !== undefined
                    label: qsTr("Expires on")
                    text: body.quote && body.quote.expiresAt !== undefined ? PayFormat.date(body.quote.expiresAt) : ""
                }
                DText {
                    objectName: "summaryCashback"
                    width: parent.width
                    visible: !body.free && body.cashback > 0
                    textStyle: DText.Body
                    size: 12
                    color: Theme.active
                    text: qsTr("You will get %1 (5%) cashback from this payment.").arg(PayFormat.usd(body.cashback))
                }
                Item { width: 1; height: 4 }
                DButton {
                    objectName: "plansContinue"
                    fullWidth: true
                    text: body.free ? qsTr("Activate for free") : qsTr("Continue")
                    action: body.free || body.cyclePrice ? body.screen.proceed : null
                }
                FormNote {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: body.free ? qsTr("The total is $0, so no QPay invoice is created — the plan activates immediately.")
                                    : qsTr("One-time payment · Does not auto-renew")
                }
            }
        }
    ]
}
