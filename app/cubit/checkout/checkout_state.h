#pragma once

#include "checkout_models.h"
#include "core/load_status.h"
#include "pricing_models.h"

#include <QString>

#include <optional>

// One purchase as it goes through the service: the price list, the promo code, the live quote,
// the order being created and its answer, and the last failure.
struct CheckoutState
{
    LoadStatus pricingStatus = LoadStatus::initial;
    PriceList priceList;
    bool promoChecking = false;
    QString promoCode; // upper case; set only for a code the service accepted
    std::optional<PromoValidation> promo;
    LoadStatus quoteStatus = LoadStatus::initial;
    std::optional<CheckoutQuote> quote;
    bool submitting = false;
    std::optional<CheckoutResult> result;
    std::optional<QString> error;
    std::optional<QString> errorCode; // the service's code of the last failure

    bool operator==(const CheckoutState &) const = default;

    // A field not given keeps its value. The flags win over given values: clearPromo empties the
    // code and the verdict, clearQuote and clearResult drop theirs, clearError drops the error
    // and its code.
    struct Changes
    {
        std::optional<LoadStatus> pricingStatus;
        std::optional<PriceList> priceList;
        std::optional<bool> promoChecking;
        std::optional<QString> promoCode;
        std::optional<PromoValidation> promo;
        std::optional<LoadStatus> quoteStatus;
        std::optional<CheckoutQuote> quote;
        std::optional<bool> submitting;
        std::optional<CheckoutResult> result;
        std::optional<QString> error;
        std::optional<QString> errorCode;
        bool clearPromo = false;
        bool clearQuote = false;
        bool clearResult = false;
        bool clearError = false;
    };

    CheckoutState copyWith(Changes c) const
    {
        CheckoutState next = *this;
        if (c.pricingStatus)
            next.pricingStatus = *c.pricingStatus;
        if (c.priceList)
            next.priceList = std::move(*c.priceList);
        if (c.promoChecking)
            next.promoChecking = *c.promoChecking;
        if (c.promoCode)
            next.promoCode = std::move(*c.promoCode);
        if (c.promo)
            next.promo = std::move(c.promo);
        if (c.quoteStatus)
            next.quoteStatus = *c.quoteStatus;
        if (c.quote)
            next.quote = std::move(c.quote);
        if (c.submitting)
            next.submitting = *c.submitting;
        if (c.result)
            next.result = std::move(c.result);
        if (c.error)
            next.error = std::move(c.error);
        if (c.errorCode)
            next.errorCode = std::move(c.errorCode);
        if (c.clearPromo) {
            next.promoCode.clear();
            next.promo.reset();
        }
        if (c.clearQuote)
            next.quote.reset();
        if (c.clearResult)
            next.result.reset();
        if (c.clearError) {
            next.error.reset();
            next.errorCode.reset();
        }
        return next;
    }

    // A failure replaces the error and its code together: a failure without a code of its own
    // must not show the code of an earlier one.
    CheckoutState failed(Changes c, QString message, std::optional<QString> code) const
    {
        CheckoutState next = copyWith(std::move(c));
        next.error = std::move(message);
        next.errorCode = std::move(code);
        return next;
    }

    bool hasValidPromo() const { return promo && promo->valid && !promoCode.isEmpty(); }
    bool hasFreePromo() const { return hasValidPromo() && promo->type == u"free"; }
};
