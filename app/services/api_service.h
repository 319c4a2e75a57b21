#pragma once

#include "checkout_models.h"
#include "json_body.h"
#include "plan_model.h"
#include "pricing_models.h"
#include "news_model.h"
#include "app_version_info.h"
#include "server_model.h"
#include "vpn_profile.h"
#include "wallet_models.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QUrlQuery>

#include <optional>

class ApiClient;

// Endpoint facade of the non-account domains. Each domain adds its calls here; none adds
// behaviour beyond building paths, queries and bodies and decoding results.
class ApiService
{
public:
    explicit ApiService(ApiClient &client) : m_client(client) {}
    virtual ~ApiService() = default;

    ApiClient &client() const { return m_client; }

    // The list rule of every list endpoint: the JSON objects under "data", in order; other
    // elements are skipped, and a "data" that is not a list gives an empty list.
    static QList<QJsonObject> items(const QJsonObject &json);

    // The first page of the server catalogue (the only one ever asked for), in the service's order.
    QCoro::Task<QList<ServerModel>> listServers();
    // The account's VPN profile; a malformed one throws VpnProfileError.
    QCoro::Task<VpnProfile> getVpnConfig();
    // The newest 50 articles (the only page ever asked for), in the service's order.
    QCoro::Task<QList<NewsModel>> listNews();
    // The published release record of one platform ("windows", "linux"): the reply object itself.
    QCoro::Task<AppVersionInfo> getAppVersion(const QString &platform);

    // The price of every package per billing cycle, in US dollars.
    QCoro::Task<PriceList> pricing();
    // The first page (at most 50 entries) of the plan catalogue, optionally of one type.
    QCoro::Task<QList<PlanModel>> listPlans(std::optional<QString> type = std::nullopt);
    // The service's price of an order; an empty cycle is left out of the request.
    QCoro::Task<CheckoutQuote> checkoutQuote(QString cycle, QString package,
                                             std::optional<QString> promoCode, bool useBonus);
    QCoro::Task<PromoValidation> validatePromo(QString code, QString package);
    // Creates the order: a QPay invoice, or an order already paid when nothing is left to pay.
    QCoro::Task<CheckoutResult> checkout(std::optional<QString> cycle, QString package,
                                         std::optional<QString> promoCode, bool useBonus);
    // A payment id that is not one plain path segment throws std::invalid_argument unsent.
    QCoro::Task<PaymentModel> checkoutStatus(QString paymentId);

    // The account's balance.
    QCoro::Task<WalletModel> getWallet();
    // The first 30 movements of the wallet, in the service's order; there is no paging beyond them.
    QCoro::Task<QList<WalletTransaction>> listWalletTransactions();
    // A QPay invoice that credits the wallet once paid; `amountMnt` in whole tögrög.
    QCoro::Task<QpayInvoice> walletTopup(qint64 amountMnt);

    // The body of a quote or a checkout: "package" always, "cycle" and "promo_code" only when not
    // empty, "use_bonus" always.
    static JsonBody orderBody(const QString &cycle, const QString &package,
                              const std::optional<QString> &promoCode, bool useBonus);

protected:
    // Every call of this facade goes out through these two; container tests script the answers
    // by overriding them.
    virtual QCoro::Task<QJsonObject> get(QString path, QUrlQuery query = {});
    virtual QCoro::Task<QJsonObject> post(QString path, JsonBody body);

private:
    // The list rule applied to the first page (offset 0) of at most `limit` entries.
    QCoro::Task<QList<QJsonObject>> firstPage(QString path, QUrlQuery query, int limit);

    ApiClient &m_client;
};
