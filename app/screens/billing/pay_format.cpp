/*
 * Turns amounts, percentages, dates and checkout results into the display strings of the billing
 * pages; each function is stateless, and receipt() takes every row from the confirmed payment when
 * there is one, else from the checkout result and the current time.
 */
#include "pay_format.h"

#include "checkout_models.h"
#include "cubit/plans/plan_labels.h"
#include "l10n/money.h"

#include <QLocale>

#include <cmath>

QString PayFormat::usd(double amount)
{
    return formatUsd(amount);
}

QString PayFormat::mnt(double amount)
{
    // Rounded by the money reader, which gives 0 for what no whole number holds (1e300, NaN).
    const qint64 whole = moneyToInt(QJsonValue(amount));
    // Example: -1500 becomes the minus sign followed by formatMnt(1500), so the sign is written
    // here rather than by formatMnt.
    return whole < 0 ? QStringLiteral("\u2212") + formatMnt(-whole) : formatMnt(whole);
}

QString PayFormat::minusUsd(double amount)
{
    return QStringLiteral("\u2212") + formatUsd(amount);
}

QString PayFormat::percent(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Whole values print as integers, so 10.0 gives "10" while 12.5 gives "12.5"; infinities and
    // NaN have already returned "0" above.
    if (value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString PayFormat::date(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

qint64 PayFormat::parseMnt(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(','));
    if (digits.isEmpty())
        return 0;
    // Example: " 207,000 " trims and loses its commas to 207000; a space, sign or dot left inside
    // gives 0, and a digit string too long for qint64 fails toLongLong and also gives 0.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 amount = digits.toLongLong(&ok);
    return ok ? amount : 0;
}

QString PayFormat::freeAccess(const QVariant &days)
{
    bool ok = false;
    const int count = days.toInt(&ok);
    // A string such as "30" converts too; undefined, zero or a negative count falls back to the
    // plain label.
    return ok && count > 0 ? tr("%1 days free").arg(count) : tr("Free access");
}

QVariantMap PayFormat::receipt(const QVariant &result, const QVariant &payment)
{
    const std::optional<PaymentModel> confirmed =
        payment.canConvert<PaymentModel>() ? std::optional(payment.value<PaymentModel>()) : std::nullopt;
    return receipt(result.value<CheckoutResult>(), confirmed, QDateTime::currentDateTime());
}

QVariantMap PayFormat::receipt(const CheckoutResult &result, const std::optional<PaymentModel> &payment,
                               const QDateTime &now)
{
    const CheckoutQuote &quote = result.quote;

    // The whole id, as the service wrote it: support looks payments up by it.
    const QString id = payment ? payment->id : result.invoice.paymentId;

    // The shown time is the payment time, else its creation time, else now, always converted to
    // local time.
    QDateTime when = now;
    if (payment && payment->paidAt)
        when = *payment->paidAt;
    else if (payment && payment->createdAt)
        when = *payment->createdAt;
    when = when.toLocalTime();

    // Method order: the service's provider name in capitals, then a free promo, then QPay for any
    // positive total, otherwise the bonus balance covered the order.
    QString method;
    if (payment && !payment->provider.isEmpty())
        method = payment->provider.toUpper();
    else if (quote.freePromo)
        method = tr("PROMO CODE");
    else if (quote.totalUsd > 0)
        method = QStringLiteral("QPAY");
    else
        method = tr("BONUS");

    // Tögrög only when QPay was paid: the invoice's amount.
    const qint64 paidMnt = quote.totalUsd > 0 ? result.invoice.amountMnt : 0;

    return {
        {QStringLiteral("transactionId"), id},
        {QStringLiteral("date"), when.toString(QStringLiteral("yyyy.MM.dd HH:mm"))},
        {QStringLiteral("method"), method},
        {QStringLiteral("plan"), quote.freePromo ? PlanLabels::package(quote.package)
                                                 : PlanLabels::order(quote.package, quote.cycle)},
        {QStringLiteral("amountMnt"), paidMnt > 0 ? formatMnt(paidMnt) : QString()},
        {QStringLiteral("amount"), formatUsd(quote.totalUsd > 0 ? quote.totalUsd : 0.0)},
        {QStringLiteral("bonusUsed"), quote.bonusRedeemedUsd > 0 ? minusUsd(quote.bonusRedeemedUsd) : QString()},
        {QStringLiteral("expiresOn"),
         quote.expiresAt ? quote.expiresAt->toString(QStringLiteral("yyyy.MM.dd")) : QString()},
    };
}
