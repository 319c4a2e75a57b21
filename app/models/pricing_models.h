#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// The US-dollar prices of every package for one billing cycle.
struct CyclePrice
{
    Q_GADGET
    Q_PROPERTY(QString cycle MEMBER cycle CONSTANT)
    Q_PROPERTY(int months MEMBER months CONSTANT)
    Q_PROPERTY(double base MEMBER base CONSTANT)
    Q_PROPERTY(double addon MEMBER addon CONSTANT)
    Q_PROPERTY(double family MEMBER family CONSTANT)

public:
    QString cycle; // "monthly", "quarterly", "yearly" or any other name the service sends
    int months = 0;
    double base = 0.0;   // the personal package
    double addon = 0.0;  // the extra device slot
    double family = 0.0;

    static CyclePrice fromJson(const QJsonObject &json);

    // The price of a package for this cycle: "family" and "addon" have their own, every other
    // package is the personal one.
    Q_INVOKABLE double priceFor(const QString &package) const;
    // The whole-percent saving of the personal price against the monthly cycle of `all` (the last
    // one-month cycle there); none when there is no monthly price to compare with or nothing is saved.
    std::optional<int> savingsPercent(const QList<CyclePrice> &all) const;

    bool operator==(const CyclePrice &) const = default;
};

struct ExchangeRateModel
{
    double rate = 0.0; // tögrög per US dollar

    static ExchangeRateModel fromJson(const QJsonObject &json);
    bool operator==(const ExchangeRateModel &) const = default;
};

// The service's price list. Every price is in US dollars; the tögrög amount of an order comes
// from its quote, never from the rate here.
struct PriceList
{
    QList<CyclePrice> cycles; // in the service's order
    std::optional<ExchangeRateModel> exchangeRate;

    static PriceList fromJson(const QJsonObject &json);

    // The first cycle of that name.
    std::optional<CyclePrice> cycle(const QString &name) const;
    // Ascending by months; cycles of equal length keep the service's order.
    QList<CyclePrice> displayOrder() const;

    bool operator==(const PriceList &) const = default;
};

Q_DECLARE_METATYPE(CyclePrice)
