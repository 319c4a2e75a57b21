#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// The wallet's JSON models. The readers are lenient like the purchase side's: a malformed amount
// reads 0, an unknown transaction type reads `unknown` and is still listed.

// The kinds of wallet movement, in the service's vocabulary.
enum class WalletTxnType { topup, bonus, purchase, refund, adjustment, unknown };

// The account's balance in US dollars.
struct WalletModel
{
    Q_GADGET
    Q_PROPERTY(double balance MEMBER balance CONSTANT)
    Q_PROPERTY(QString balanceFormatted READ balanceFormatted CONSTANT)

public:
    double balance = 0.0;

    // The body's "wallet" object when it has one, else the body itself; "balance", or "amount"
    // when "balance" is missing or null.
    static WalletModel fromJson(const QJsonObject &json);
    QString balanceFormatted() const;
    bool operator==(const WalletModel &) const = default;
};

// One movement of the wallet. Whether it is a credit follows from its type; only adjustments and
// unknown types take the sign of their amount.
struct WalletTransaction
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(WalletTransaction)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(double amount MEMBER amount CONSTANT)
    Q_PROPERTY(QVariant balanceAfter READ balanceAfterValue CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QVariant createdAt READ createdAtValue CONSTANT)
    Q_PROPERTY(bool isCredit READ isCredit CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString signedAmount READ signedAmount CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString rewardTitle READ rewardTitle CONSTANT)
    Q_PROPERTY(QString sentDay READ sentDay CONSTANT)
    Q_PROPERTY(QString localDay READ localDay CONSTANT)

public:
    WalletTxnType type = WalletTxnType::unknown;
    double amount = 0.0;                  // USD, signed as the service sent it
    std::optional<double> balanceAfter;   // USD
    std::optional<QString> description;   // "description", else "note"
    std::optional<QDateTime> createdAt;   // in the zone the service wrote

    static WalletTransaction fromJson(const QJsonObject &json);
    // The type's name lower-cased and matched; anything else, a missing type included, is unknown.
    static WalletTxnType readType(const QString &text);

    // "topup", "bonus", ... "unknown": the type as the pages pick its icon and colour by.
    QString kind() const;
    bool isCredit() const;
    // The type's name for the user, in the language of the call.
    QString label() const;
    // "+" for a credit, "−" (U+2212) for a debit, then the amount's absolute value in dollars.
    QString signedAmount() const;
    // The wallet page's row title: the description whenever one was sent, even an empty one;
    // else the type's label.
    QString title() const;
    // The rewards page's row title: a description that says something, else what a reward or
    // a spending is.
    QString rewardTitle() const;

    // The day of createdAt as yyyy-MM-dd in the zone the service wrote it; empty without a date.
    QString sentDay() const;
    // The day of createdAt in local time as yyyy.MM.dd; empty without a date.
    QString localDay() const;

    QVariant balanceAfterValue() const;
    QVariant descriptionValue() const;
    QVariant createdAtValue() const;
    bool operator==(const WalletTransaction &) const = default;
};

Q_DECLARE_METATYPE(WalletModel)
Q_DECLARE_METATYPE(WalletTransaction)
