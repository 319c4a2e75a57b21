/*
 * Maps each service endpoint to a typed call: it builds the path, query or JSON body, sends it
 * through the client's get and post via the local helpers, and converts the answer with the model
 * type's fromJson-style function. List endpoints go through firstPage and items, which fetch only
 * the first page and keep its object entries. Answers that start a payment pass requireFollowable,
 * so an invoice that cannot be followed surfaces as an unusable-answer exception.
 */
#include "api_service.h"

#include "api_client.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace {

// An invoice is offered for payment only when the client can follow it to "paid": its payment id
// can be asked about, and its amount is a positive number of tögrög.
void requireFollowable(const QpayInvoice &invoice)
{
    // Called only for its check: pathSegment throws unusableAnswer for an empty, dot or slashed
    // id, and the encoded result is discarded.
    ApiClient::pathSegment(invoice.paymentId);
    if (invoice.amountMnt <= 0)
        throw ApiClient::unusableAnswer();
}

} // namespace

// A missing or non-array "data" gives an empty list; entries that are not objects are dropped.
QList<QJsonObject> ApiService::items(const QJsonObject &json)
{
    QList<QJsonObject> result;
    const QJsonValue data = json.value(QLatin1String("data"));
    if (!data.isArray())
        return result;
    const QJsonArray array = data.toArray();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            result.append(element.toObject());
    }
    return result;
}

// Only offset 0 is asked for, so at most limit entries come back, for example 50 servers or 30
// wallet transactions.
QCoro::Task<QList<QJsonObject>> ApiService::firstPage(QString path, QUrlQuery query, int limit)
{
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    query.addQueryItem(QStringLiteral("offset"), QStringLiteral("0"));
    const QJsonObject json = co_await get(path, query);
    co_return items(json);
}

QCoro::Task<QList<ServerModel>> ApiService::listServers()
{
    const QUrlQuery query;
    const QList<QJsonObject> entries = co_await firstPage(QStringLiteral("/api/v1/servers"), query, 50);
    QList<ServerModel> servers;
    for (const QJsonObject &entry : entries)
        servers.append(ServerModel::fromJson(entry));
    co_return servers;
}

QCoro::Task<VpnProfile> ApiService::getVpnConfig()
{
    const QJsonObject json = co_await get(QStringLiteral("/api/v1/vpn/config"));
    co_return VpnProfile::fromJson(json);
}

QCoro::Task<PriceList> ApiService::pricing()
{
    const QJsonObject json = co_await get(QStringLiteral("/api/v1/pricing"));
    co_return PriceList::fromJson(json);
}

QCoro::Task<QList<PlanModel>> ApiService::listPlans(std::optional<QString> type)
{
    QUrlQuery query;
    if (type)
        query.addQueryItem(QStringLiteral("type"), *type);
    const QList<QJsonObject> entries = co_await firstPage(QStringLiteral("/api/v1/plans"), query, 50);
    QList<PlanModel> plans;
    for (const QJsonObject &entry : entries)
        plans.append(PlanModel::fromJson(entry));
    co_return plans;
}

// An empty cycle or promo code is left out of the body, while use_bonus is always sent.
JsonBody ApiService::orderBody(const QString &cycle, const QString &package,
                               const std::optional<QString> &promoCode, bool useBonus)
{
    JsonBody body;
    body.add(QStringLiteral("package"), package);
    if (!cycle.isEmpty())
        body.add(QStringLiteral("cycle"), cycle);
    if (promoCode && !promoCode->isEmpty())
        body.add(QStringLiteral("promo_code"), *promoCode);
    body.add(QStringLiteral("use_bonus"), useBonus);
    return body;
}

QCoro::Task<CheckoutQuote> ApiService::checkoutQuote(QString cycle, QString package,
                                                     std::optional<QString> promoCode, bool useBonus)
{
    const JsonBody body = orderBody(cycle, package, promoCode, useBonus);
    const QJsonObject json = co_await post(QStringLiteral("/api/v1/checkout/quote"), body);
    co_return CheckoutQuote::fromJson(json);
}

QCoro::Task<PromoValidation> ApiService::validatePromo(QString code, QString package)
{
    JsonBody body;
    body.add(QStringLiteral("code"), code);
    if (!package.isEmpty())
        body.add(QStringLiteral("package"), package);
    const QJsonObject json = co_await post(QStringLiteral("/api/v1/promo/validate"), body);
    co_return PromoValidation::fromJson(json);
}

QCoro::Task<CheckoutResult> ApiService::checkout(std::optional<QString> cycle, QString package,
                                                 std::optional<QString> promoCode, bool useBonus)
{
    // A missing cycle becomes empty and is therefore left out of the order.
    const JsonBody body = orderBody(cycle.value_or(QString()), package, promoCode, useBonus);
    const QJsonObject json = co_await post(QStringLiteral("/api/v1/checkout"), body);
    CheckoutResult result = CheckoutResult::fromJson(json);
    // A paid result is returned as is; an unpaid one throws if its invoice cannot be followed,
    // after the service has already answered the checkout.
    if (!result.isPaid())
        requireFollowable(result.invoice);
    co_return result;
}

QCoro::Task<PaymentModel> ApiService::checkoutStatus(QString paymentId)
{
    // An unusable payment id throws before any request is sent.
    const QJsonObject json = co_await get(QStringLiteral("/api/v1/checkout/") + ApiClient::pathSegment(paymentId));
    co_return PaymentModel::fromJson(json);
}

QCoro::Task<WalletModel> ApiService::getWallet()
{
    const QJsonObject json = co_await get(QStringLiteral("/api/v1/wallet"));
    co_return WalletModel::fromJson(json);
}

QCoro::Task<QList<WalletTransaction>> ApiService::listWalletTransactions()
{
    const QUrlQuery query;
    const QList<QJsonObject> entries =
        co_await firstPage(QStringLiteral("/api/v1/wallet/transactions"), query, 30);
    QList<WalletTransaction> transactions;
    for (const QJsonObject &entry : entries)
        transactions.append(WalletTransaction::fromJson(entry));
    co_return transactions;
}

QCoro::Task<QpayInvoice> ApiService::walletTopup(qint64 amountMnt)
{
    JsonBody body;
    body.add(QStringLiteral("amount"), amountMnt);
    const QJsonObject json = co_await post(QStringLiteral("/api/v1/wallet/topup"), body);
    QpayInvoice invoice = QpayInvoice::fromTopupJson(json);
    requireFollowable(invoice);
    co_return invoice;
}

QCoro::Task<QJsonObject> ApiService::get(QString path, QUrlQuery query)
{
    co_return co_await m_client.get(path, query);
}

QCoro::Task<QJsonObject> ApiService::post(QString path, JsonBody body)
{
    // Uses the client's defaults: refresh and sign-out on 401, and a fresh idempotency key on each
    // call.
    co_return co_await m_client.post(path, body);
}

QCoro::Task<QList<NewsModel>> ApiService::listNews()
{
    const QList<QJsonObject> entries = co_await firstPage(QStringLiteral("/api/v1/news"), {}, 50);
    QList<NewsModel> articles;
    for (const QJsonObject &entry : entries)
        articles.append(NewsModel::fromJson(entry));
    co_return articles;
}

QCoro::Task<AppVersionInfo> ApiService::getAppVersion(const QString &platform)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform);
    const QJsonObject json = co_await get(QStringLiteral("/api/v1/app/version"), query);
    co_return AppVersionInfo::fromJson(json);
}
