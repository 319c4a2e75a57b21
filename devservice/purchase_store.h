#pragma once

#include "account_store.h"
#include "http_types.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <list>

// Money is kept in whole cents (US dollars) or whole tögrög, so that sums never drift.
qint64 toCents(double usd);
double fromCents(qint64 cents);

struct DevCycle
{
    QString cycle;
    int months = 0;
    qint64 baseCents = 0;
    qint64 familyCents = 0;
    qint64 addonCents = 0;
    QJsonObject json; // as /api/v1/pricing lists it

    qint64 priceCents(const QString &package) const;
};

struct DevPromo
{
    QString code;        // upper case
    QString type;        // "percent", "fixed" or "free"
    double percent = 0;  // "percent"
    qint64 fixedCents = 0; // "fixed"
    int freeDays = 0;    // "free"
    QStringList packages; // where it applies; empty: every package but the add-on
    QDateTime expiresAt;  // invalid: never
};

// What the service sells, named as its answers and wallet movements name it.
DevText packageLabel(const QString &package);        // "Personal plan"
DevText orderLabel(const QString &package, int months); // "Personal plan · 1 month"

struct DevBank
{
    DevText name;
    QString slug;   // its logo is served at /banks/<slug>.png
    QString scheme; // the bank app's link, followed by the QR payload
    QString initial;
    quint32 colour = 0; // 0xRRGGBB
};

struct DevWalletEntry
{
    QString id;
    QString userId;
    QString type; // "topup", "bonus", "purchase", "refund", "adjustment"
    qint64 amountCents = 0;
    qint64 balanceAfterCents = 0;
    DevText description;
    QDateTime createdAt;

    QJsonObject toApiJson(DevLang lang) const;
};

// What a paid order gives the account.
struct DevOrder
{
    QString package;
    QString cycle;
    int months = 0;     // plan months bought (personal and family)
    int freeDays = 0;   // days of free access instead, from a free promo code
    qint64 bonusCents = 0;
    qint64 cashbackCents = 0;
    DevText label;      // "Personal plan · 1 year"
};

struct DevPayment
{
    QString id;
    QString invoiceId;
    QString userId;
    QString kind;     // "order" or "topup"
    QString status;   // "pending" or "paid"
    QString provider; // "qpay", or how an order with nothing to pay was settled
    qint64 amountMnt = 0;
    qint64 topupCents = 0; // the dollars a top-up credits
    DevOrder order;
    QJsonObject quote; // the quote the order was created with
    QString qrText;
    QDateTime createdAt;
    QDateTime paidAt;

    QJsonObject toApiJson() const;
};

// The money side of the development service: the catalogue, prices and promo codes from the
// seed, and the wallets and payments of each account, kept in the data directory.
class PurchaseStore
{
public:
    explicit PurchaseStore(AccountStore &accounts) : m_accounts(accounts) {}

    // Reads the catalogue from the seed always, and wallets and payments from the data directory
    // (from the seed's wallets when it holds none yet).
    bool open(const QString &dataDir, const QString &seedPath, QString *error);

    AccountStore &accounts() { return m_accounts; }
    const QJsonArray &plans() const { return m_plans; }
    const QList<DevCycle> &cycles() const { return m_cycles; }
    const DevCycle *cycle(const QString &name) const;
    double exchangeRate() const { return m_exchangeRate; }
    const QJsonObject &exchangeRateJson() const { return m_exchangeRateJson; }
    const DevPromo *promo(const QString &code) const;
    const QList<DevBank> &banks() const { return m_banks; }

    qint64 balanceCents(const QString &userId) const;
    // Newest first.
    QList<const DevWalletEntry *> transactionsOf(const QString &userId) const;
    void record(const QString &userId, const QString &type, qint64 amountCents, const DevText &description);

    DevPayment &addPayment(DevPayment payment);
    DevPayment *payment(const QString &id);
    // Newest first.
    QList<const DevPayment *> paymentsOf(const QString &userId) const;
    // Settles a pending payment: a top-up credits the wallet; an order takes its bonus from the
    // wallet, extends or starts the plan, adds the add-on and credits its cashback. A payment
    // already paid is left as it is.
    void markPaid(DevPayment &payment, const QString &provider);

    void save();

private:
    bool loadSeedWallets(const QJsonArray &wallets, QString *error);
    bool loadState(const QString &path, QString *error);
    void applyOrder(DevAccount &account, const DevOrder &order);

    AccountStore &m_accounts;
    QString m_statePath;
    QJsonArray m_plans;
    QList<DevCycle> m_cycles;
    double m_exchangeRate = 0;
    QJsonObject m_exchangeRateJson;
    QList<DevPromo> m_promos;
    QList<DevBank> m_banks;
    std::list<DevWalletEntry> m_wallet; // oldest first
    std::list<DevPayment> m_payments;   // oldest first; handlers hold references
};
