/*
 * Reads wallet balances and transactions from the service's JSON and derives what the wallet and
 * rewards pages show. Amounts go through the purchase side's reader. Types go through a name table
 * whose order matches WalletTxnType, so readType and kind map each known type both ways. The
 * display texts (label, signed amount, titles, days) are computed on each call from the stored
 * fields. Optional fields reach QML as invalid QVariants when they are absent.
 */
#include "wallet_models.h"

#include "checkout_models.h"
#include "json_read.h"
#include "l10n/money.h"

#include <array>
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

// The wallet's amounts read as the purchase side's: a number as it is, a numeric text trimmed,
// anything else 0.
double usd(const QJsonValue &value)
{
    return CheckoutRead::real(value);
}

// The order must match WalletTxnType: readType returns the matching index as the enum value, and
// kind indexes by the enum. The last entry is never matched by readType.
constexpr std::array<const char *, 6> typeNames{"topup", "bonus", "purchase", "refund", "adjustment", "unknown"};

} // namespace

WalletModel WalletModel::fromJson(const QJsonObject &json)
{
    const QJsonValue nested = member(json, "wallet");
    // A "wallet" member that is not an object, such as a number, makes the top level the one read.
    const QJsonObject wallet = nested.isObject() ? nested.toObject() : json;
    const QJsonValue balance = member(wallet, "balance");
    // A null "balance" falls through to "amount". When both are missing, the reader yields 0.
    return WalletModel{usd(isGiven(balance) ? balance : member(wallet, "amount"))};
}

QString WalletModel::balanceFormatted() const
{
    return formatUsd(balance);
}

WalletTxnType WalletTransaction::readType(const QString &text)
{
    const QString name = text.toLower();
    // The condition i + 1 < size stops before "unknown". For example, "TopUp" lower-cases to
    // "topup" and yields index 0, while "unknown" and "" both fall through to the default below.
    for (size_t i = 0; i + 1 < typeNames.size(); ++i) {
        if (name == QLatin1String(typeNames[i]))
            return WalletTxnType(i);
    }
    return WalletTxnType::unknown;
}

WalletTransaction WalletTransaction::fromJson(const QJsonObject &json)
{
    WalletTransaction transaction;
    transaction.type = readType(JsonRead::text(member(json, "type")));
    transaction.amount = usd(member(json, "amount"));
    // balanceAfter stays empty when the key is missing or null, so QML sees an invalid QVariant
    // rather than 0.
    if (const QJsonValue after = member(json, "balance_after"); isGiven(after))
        transaction.balanceAfter = usd(after);
    // "description" wins whenever it is present and not null, even as an empty text. "note" is
    // read only otherwise.
    if (const QJsonValue description = member(json, "description"); isGiven(description))
        transaction.description = JsonRead::text(description);
    else if (const QJsonValue note = member(json, "note"); isGiven(note))
        transaction.description = JsonRead::text(note);
    transaction.createdAt = JsonRead::isoDateTime(member(json, "created_at"));
    return transaction;
}

QString WalletTransaction::kind() const
{
    return QLatin1String(typeNames[size_t(type)]);
}

bool WalletTransaction::isCredit() const
{
    switch (type) {
    case WalletTxnType::topup:
    case WalletTxnType::bonus:
    case WalletTxnType::refund:
        return true;
    case WalletTxnType::purchase:
        return false;
    case WalletTxnType::adjustment:
    case WalletTxnType::unknown:
        break;
    }
    // For adjustment and unknown types, an amount of -2.5 is a debit, while 0 and above count as a
    // credit.
    return amount >= 0;
}

QString WalletTransaction::label() const
{
    switch (type) {
    case WalletTxnType::topup: return tr("Top-up");
    case WalletTxnType::bonus: return tr("Bonus");
    case WalletTxnType::purchase: return tr("Purchase");
    case WalletTxnType::refund: return tr("Refund");
    case WalletTxnType::adjustment: return tr("Adjustment");
    case WalletTxnType::unknown: break;
    }
    return tr("Transaction");
}

QString WalletTransaction::signedAmount() const
{
    // Only the magnitude is formatted, because the sign comes from isCredit. A purchase sent as +3
    // still shows the minus sign followed by formatUsd(3).
    return (isCredit() ? QStringLiteral("+") : QStringLiteral("\u2212")) + formatUsd(std::fabs(amount));
}

QString WalletTransaction::title() const
{
    return description.value_or(label());
}

QString WalletTransaction::rewardTitle() const
{
    if (description && !description->isEmpty())
        return *description;
    // Every type other than bonus, refunds and top-ups included, gets the spending title here.
    return type == WalletTxnType::bonus ? tr("Order reward") : tr("Used for an order payment");
}

QString WalletTransaction::sentDay() const
{
    // No zone conversion is done, so a time of 23:30 at -05:00 gives that day, while localDay may
    // give the next one.
    return createdAt ? createdAt->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString WalletTransaction::localDay() const
{
    return createdAt ? createdAt->toLocalTime().toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QVariant WalletTransaction::balanceAfterValue() const
{
    return balanceAfter ? QVariant(*balanceAfter) : QVariant();
}

QVariant WalletTransaction::descriptionValue() const
{
    return description ? QVariant(*description) : QVariant();
}

QVariant WalletTransaction::createdAtValue() const
{
    return createdAt ? QVariant(*createdAt) : QVariant();
}
