#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct CheckoutResult;
struct PaymentModel;

// The money, percentage and date texts of the payment and wallet pages, and the receipt's rows.
// Texts that carry words come out in the language of the call.
class PayFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "$60", "$9.50".
    Q_INVOKABLE static QString usd(double amount);
    // Rounded to whole tögrög: "207,000₮"; a negative amount carries "−" in front.
    Q_INVOKABLE static QString mnt(double amount);
    // "−$5": a deduction.
    Q_INVOKABLE static QString minusUsd(double amount);
    // A whole number without decimals (10), any other in its shortest decimal form (12.5).
    Q_INVOKABLE static QString percent(double value);
    // yyyy.MM.dd of a date as it is (no conversion); empty for anything that is not a date.
    Q_INVOKABLE static QString date(const QVariant &value);
    // The whole tögrög a top-up field holds: digits, with "," between groups ignored; anything
    // else reads 0.
    Q_INVOKABLE static qint64 parseMnt(const QString &text);

    // What a free promo code gives: "30 days free", or "Free access" while the days are
    // not known (undefined, or not a positive number).
    Q_INVOKABLE static QString freeAccess(const QVariant &days);

    // The receipt of a paid order (a CheckoutResult, with the PaymentModel the service confirmed
    // or undefined): transactionId (whole), date, method, plan, amountMnt (the tögrög paid), amount
    // (in dollars), bonusUsed and expiresOn; a row with nothing to say is empty.
    Q_INVOKABLE static QVariantMap receipt(const QVariant &result, const QVariant &payment);
    static QVariantMap receipt(const CheckoutResult &result, const std::optional<PaymentModel> &payment,
                               const QDateTime &now);
};
