/*
 * Builds the checkout, promo, invoice and payment records from service JSON, reading numbers
 * leniently. CheckoutRead accepts numbers or numeric text and turns anything unusable into 0. The
 * text helpers turn missing or null into empty text or none. Accessors hand optional values and
 * dates out as QVariant, invalid when absent. A checkout answer is split into its quote and an
 * invoice whose amount comes from that quote.
 */
#include "checkout_models.h"

#include "json_read.h"
#include "l10n/money.h"

#include <QJsonArray>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

QJsonValue member(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key));
}

bool isGiven(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// Text form of a member; empty when it is missing or null.
QString text(const QJsonObject &json, const char *key)
{
    return JsonRead::text(member(json, key));
}

// Text form of a member; none when it is missing or null.
std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = member(json, key);
    // Unlike text, this keeps a missing or null member apart from an empty string.
    return isGiven(value) ? std::optional(JsonRead::text(value)) : std::nullopt;
}

int clampedInt(qint64 value)
{
    // Example: 3000000000 becomes INT_MAX, so an oversized day count saturates instead of
    // wrapping.
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

QVariant dateValue(const std::optional<QDateTime> &date)
{
    return date ? QVariant(*date) : QVariant();
}

QVariantList variantList(const QList<BankLink> &links)
{
    QVariantList list;
    for (const BankLink &link : links)
        list.append(QVariant::fromValue(link));
    return list;
}

} // namespace

namespace CheckoutRead {

qint64 integer(const QJsonValue &value)
{
    if (value.isDouble()) {
        // Fractions are dropped toward zero, so 2.9 gives 2 and -2.9 gives -2. The bound keeps the
        // cast within qint64.
        const double number = std::trunc(value.toDouble());
        // Beyond what an integer holds the value is not a usable count.
        return std::fabs(number) < 9.0e18 ? qint64(number) : 0;
    }
    bool ok = false;
    // Text must be a whole base-10 number, so "2.5" or "ten" gives 0.
    const qint64 parsed = JsonRead::text(value).trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

double real(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = JsonRead::text(value).trimmed().toDouble(&ok);
    // Qt also reads "nan" and "inf"; neither is an amount.
    return ok && std::isfinite(parsed) ? parsed : 0.0;
}

} // namespace CheckoutRead

CheckoutQuote CheckoutQuote::fromJson(const QJsonObject &json)
{
    CheckoutQuote quote;
    quote.package = text(json, "package");
    quote.cycle = text(json, "cycle");
    quote.listPriceUsd = CheckoutRead::real(member(json, "list_price_usd"));
    quote.promoDiscountUsd = CheckoutRead::real(member(json, "promo_discount_usd"));
    quote.bonusRedeemedUsd = CheckoutRead::real(member(json, "bonus_redeemed_usd"));
    quote.totalUsd = CheckoutRead::real(member(json, "total_usd"));
    quote.mntAmount = CheckoutRead::real(member(json, "mnt_amount"));
    quote.exchangeRate = CheckoutRead::real(member(json, "exchange_rate"));
    quote.cashbackUsd = CheckoutRead::real(member(json, "cashback_usd"));
    quote.addonDays = clampedInt(CheckoutRead::integer(member(json, "addon_days")));
    quote.expiresAt = JsonRead::dateTime(member(json, "expires_at"));
    // Only a JSON true counts; the text "true" or the number 1 stays false.
    quote.freePromo = member(json, "free_promo") == QJsonValue(true);
    return quote;
}

QVariant CheckoutQuote::expiresAtValue() const
{
    return dateValue(expiresAt);
}

PromoValidation PromoValidation::fromJson(const QJsonObject &json)
{
    PromoValidation promo;
    promo.valid = member(json, "valid") == QJsonValue(true);
    promo.type = text(json, "type");
    // value and durationDays stay empty when the member is missing or null, so they can be told
    // apart from a real 0.
    if (const QJsonValue value = member(json, "value"); isGiven(value))
        promo.value = CheckoutRead::real(value);
    if (const QJsonValue days = member(json, "duration_days"); isGiven(days))
        promo.durationDays = clampedInt(CheckoutRead::integer(days));
    promo.reason = text(json, "reason");
    return promo;
}

QVariant PromoValidation::valueOrUndefined() const
{
    // An invalid QVariant stands for an absent value.
    return value ? QVariant(*value) : QVariant();
}

QVariant PromoValidation::durationDaysOrUndefined() const
{
    return durationDays ? QVariant(*durationDays) : QVariant();
}

BankLink BankLink::fromJson(const QJsonObject &json)
{
    return BankLink{text(json, "name"), optionalText(json, "logo"), text(json, "link")};
}

QUrl BankLink::logoSource() const
{
    const QUrl url(logo.value_or(QString()));
    // Only an https address with a host is passed on as a logo. Anything else, including no logo
    // at all, yields an empty QUrl.
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() ? url : QUrl();
}

QList<BankLink> BankLink::listFromJson(const QJsonValue &value)
{
    QList<BankLink> links;
    // toArray gives an empty array for a non-array value, so a missing links member yields no
    // links. Elements that are not objects are skipped.
    for (const QJsonValue &element : value.toArray()) {
        if (element.isObject())
            links.append(fromJson(element.toObject()));
    }
    return links;
}

// The amount is passed in separately because its place differs: a top-up answer carries it as
// "amount", a checkout answer inside its quote.
QpayInvoice QpayInvoice::fromJson(const QJsonObject &json, const QJsonValue &amount)
{
    QpayInvoice invoice;
    invoice.paymentId = text(json, "payment_id");
    invoice.qrText = optionalText(json, "qr_text");
    invoice.qrImage = optionalText(json, "qr_image");
    invoice.links = BankLink::listFromJson(member(json, "links"));
    invoice.amountMnt = moneyToInt(amount);
    invoice.mock = member(json, "mock") == QJsonValue(true);
    return invoice;
}

QpayInvoice QpayInvoice::fromTopupJson(const QJsonObject &json)
{
    return fromJson(json, member(json, "amount"));
}

QVariantList QpayInvoice::linkList() const
{
    return variantList(links);
}

CheckoutResult CheckoutResult::fromJson(const QJsonObject &json)
{
    CheckoutResult result;
    // A missing or non-object quote reads as an empty object, leaving every quote field at its
    // default and the invoice amount at 0.
    const QJsonObject quote = member(json, "quote").toObject();
    result.quote = CheckoutQuote::fromJson(quote);
    result.status = text(json, "status");
    // Invoice fields come from the top level of the answer; its amount comes from the quote's
    // "mnt_amount".
    result.invoice = QpayInvoice::fromJson(json, quote.value(QLatin1String("mnt_amount")));
    return result;
}

PaymentModel PaymentModel::fromJson(const QJsonObject &json)
{
    PaymentModel payment;
    payment.id = text(json, "id");
    payment.status = text(json, "status");
    payment.provider = text(json, "provider");
    payment.paidAt = JsonRead::isoDateTime(member(json, "paid_at"));
    payment.createdAt = JsonRead::isoDateTime(member(json, "created_at"));
    return payment;
}

QVariant PaymentModel::paidAtValue() const
{
    return dateValue(paidAt);
}

QVariant PaymentModel::createdAtValue() const
{
    return dateValue(createdAt);
}
