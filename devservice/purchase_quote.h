#pragma once

#include "http_types.h"
#include "purchase_store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

// What the client asks a price for (the body of a quote or a checkout).
struct DevOrderRequest
{
    QString package;
    QString cycle;     // empty: none
    QString promoCode; // empty: none
    bool useBonus = false;

    static DevOrderRequest fromJson(const QJsonObject &body);
};

// The service's verdict on a promo code.
struct DevPromoVerdict
{
    const DevPromo *promo = nullptr; // set only when valid
    QString type;
    DevText reason; // why it was refused

    bool valid() const { return promo != nullptr; }
    QJsonObject toJson(DevLang lang) const;
};

struct DevQuote
{
    DevOrder order;
    qint64 listCents = 0;
    qint64 discountCents = 0;
    qint64 totalCents = 0;
    qint64 mntAmount = 0;
    double exchangeRate = 0;
    int addonDays = 0;
    QDateTime expiresAt;
    bool freePromo = false;
    QString promoCode;

    QJsonObject toJson() const;
};

// Whether `code` (any case, blanks around it) applies to `package` now; an empty package is not
// checked.
DevPromoVerdict checkPromo(const PurchaseStore &store, const QString &code, const QString &package,
                           const QDateTime &now);

// The price of an order for this account at this moment, or the error to answer: an unknown
// package or cycle, a refused promo code, an add-on without a running plan. The wallet bonus
// covers at most what is left after the promo; the cashback is 5 % of what is paid.
std::variant<DevQuote, DevResponse> priceOrder(const PurchaseStore &store, const DevAccount &account,
                                               const DevOrderRequest &request, const QDateTime &now);
