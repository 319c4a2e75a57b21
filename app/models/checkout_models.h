#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// The purchase side's JSON models. Every reader is lenient: it never throws, and a missing or
// malformed value becomes the default its field names. Amounts are the service's; the client
// never computes one.
namespace CheckoutRead {

// A JSON number truncated toward zero; anything else is its text form read as a decimal integer,
// or 0 when it is not one ("12" reads 12, "12.5" reads 0).
qint64 integer(const QJsonValue &value);
// A JSON number as it is; anything else is its text form read as a decimal number, or 0.0.
double real(const QJsonValue &value);

} // namespace CheckoutRead

// The service's price of one package and billing cycle, with everything that reduces it. QML
// reads it as a value; a date it does not have is undefined there.
struct CheckoutQuote
{
    Q_GADGET
    Q_PROPERTY(QString package MEMBER package CONSTANT)
    Q_PROPERTY(QString cycle MEMBER cycle CONSTANT)
    Q_PROPERTY(double listPriceUsd MEMBER listPriceUsd CONSTANT)
    Q_PROPERTY(double promoDiscountUsd MEMBER promoDiscountUsd CONSTANT)
    Q_PROPERTY(double bonusRedeemedUsd MEMBER bonusRedeemedUsd CONSTANT)
    Q_PROPERTY(double totalUsd MEMBER totalUsd CONSTANT)
    Q_PROPERTY(double mntAmount MEMBER mntAmount CONSTANT)
    Q_PROPERTY(double exchangeRate MEMBER exchangeRate CONSTANT)
    Q_PROPERTY(double cashbackUsd MEMBER cashbackUsd CONSTANT)
    Q_PROPERTY(int addonDays MEMBER addonDays CONSTANT)
    Q_PROPERTY(QVariant expiresAt READ expiresAtValue CONSTANT)
    Q_PROPERTY(bool freePromo MEMBER freePromo CONSTANT)

public:
    QString package;
    QString cycle;
    double listPriceUsd = 0.0;
    double promoDiscountUsd = 0.0;
    double bonusRedeemedUsd = 0.0;
    double totalUsd = 0.0;
    double mntAmount = 0.0; // the QPay amount
    double exchangeRate = 0.0;
    double cashbackUsd = 0.0;
    int addonDays = 0;
    std::optional<QDateTime> expiresAt; // the plan's end after the purchase, local time
    bool freePromo = false;

    static CheckoutQuote fromJson(const QJsonObject &json);
    QVariant expiresAtValue() const;
    bool operator==(const CheckoutQuote &) const = default;
};

// The service's verdict on a promo code for a package.
struct PromoValidation
{
    Q_GADGET
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QVariant value READ valueOrUndefined CONSTANT)
    Q_PROPERTY(QVariant durationDays READ durationDaysOrUndefined CONSTANT)
    Q_PROPERTY(QString reason MEMBER reason CONSTANT)
    Q_PROPERTY(bool isFree READ isFree CONSTANT)

public:
    bool valid = false;
    QString type;                       // "free" grants free access
    std::optional<double> value;        // the discount in percent
    std::optional<int> durationDays;    // days of free access
    QString reason;                     // why the code was refused

    static PromoValidation fromJson(const QJsonObject &json);
    bool isFree() const { return type == u"free"; }
    QVariant valueOrUndefined() const;
    QVariant durationDaysOrUndefined() const;
    bool operator==(const PromoValidation &) const = default;
};

// One bank app offered for a QPay invoice. The desktop never opens `link`; it shows the logo.
struct BankLink
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QUrl logo READ logoSource CONSTANT)
    Q_PROPERTY(QString link MEMBER link CONSTANT)

public:
    QString name;
    std::optional<QString> logo; // address of the bank's logo picture
    QString link;

    static BankLink fromJson(const QJsonObject &json);
    // The JSON objects of a "links" list, in order; anything else gives an empty list.
    static QList<BankLink> listFromJson(const QJsonValue &value);
    // The logo to load: only an https address, so a service answer cannot make the client fetch
    // from a plain-text or local address.
    QUrl logoSource() const;
    bool operator==(const BankLink &) const = default;
};

// A QPay invoice, as the order and the top-up answers both carry it.
struct QpayInvoice
{
    Q_GADGET
    Q_PROPERTY(QString paymentId MEMBER paymentId CONSTANT)
    Q_PROPERTY(QString qrText READ qrTextOrEmpty CONSTANT)
    Q_PROPERTY(QString qrImage READ qrImageOrEmpty CONSTANT)
    Q_PROPERTY(QVariantList links READ linkList CONSTANT)
    Q_PROPERTY(qint64 amountMnt MEMBER amountMnt CONSTANT)
    Q_PROPERTY(bool mock MEMBER mock CONSTANT)

public:
    QString paymentId;
    std::optional<QString> qrText;  // the QR payload
    std::optional<QString> qrImage; // the QR picture, base64 (bare or as a data URL)
    QList<BankLink> links;
    qint64 amountMnt = 0; // what QPay asks, in tögrög
    bool mock = false;    // a test invoice: no real money moves

    // The invoice's members of an answer; `amount` is the answer's member that holds the amount.
    static QpayInvoice fromJson(const QJsonObject &json, const QJsonValue &amount);
    // The invoice of a wallet top-up answer, whose amount is its "amount".
    static QpayInvoice fromTopupJson(const QJsonObject &json);
    QString qrTextOrEmpty() const { return qrText.value_or(QString()); }
    QString qrImageOrEmpty() const { return qrImage.value_or(QString()); }
    QVariantList linkList() const;
    bool operator==(const QpayInvoice &) const = default;
};

// The answer to a checkout: a QPay invoice to pay, or an order already paid.
struct CheckoutResult
{
    Q_GADGET
    Q_PROPERTY(CheckoutQuote quote MEMBER quote CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QpayInvoice invoice MEMBER invoice CONSTANT)
    Q_PROPERTY(bool isPaid READ isPaid CONSTANT)

public:
    CheckoutQuote quote;
    QString status; // "paid" when nothing was left to pay
    QpayInvoice invoice; // its amount is the quote's tögrög amount

    static CheckoutResult fromJson(const QJsonObject &json);
    bool isPaid() const { return status == u"paid"; }
    bool operator==(const CheckoutResult &) const = default;
};

// A payment as its status check reports it (orders and wallet top-ups alike).
struct PaymentModel
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString provider MEMBER provider CONSTANT)
    Q_PROPERTY(QVariant paidAt READ paidAtValue CONSTANT)
    Q_PROPERTY(QVariant createdAt READ createdAtValue CONSTANT)
    Q_PROPERTY(bool isPaid READ isPaid CONSTANT)

public:
    QString id;
    QString status;
    QString provider;
    std::optional<QDateTime> paidAt;    // in the zone the service wrote
    std::optional<QDateTime> createdAt; // in the zone the service wrote

    static PaymentModel fromJson(const QJsonObject &json);
    bool isPaid() const { return status == u"paid"; }
    QVariant paidAtValue() const;
    QVariant createdAtValue() const;
    bool operator==(const PaymentModel &) const = default;
};

Q_DECLARE_METATYPE(CheckoutQuote)
Q_DECLARE_METATYPE(PromoValidation)
Q_DECLARE_METATYPE(BankLink)
Q_DECLARE_METATYPE(CheckoutResult)
Q_DECLARE_METATYPE(PaymentModel)
Q_DECLARE_METATYPE(QpayInvoice)
