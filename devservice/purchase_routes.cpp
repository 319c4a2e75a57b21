/*
 * Serves the catalogue, pricing, checkout, payment-status and wallet endpoints, plus admin routes
 * that settle and list payments. An order body becomes a DevOrderRequest, is priced by priceOrder
 * and is stored in m_store as a pending DevPayment. Unless nothing is left to pay, invoice() then
 * gives it a QPay payload, a QR picture and bank links, and wallet top-ups take the same invoice
 * path with an MNT amount. m_store is shared by every handler: checkout and top-up add the
 * payment, let invoice() fill the stored record, and only then save.
 */
#include "purchase_routes.h"

#include "purchase_quote.h"
#include "qpay_invoice.h"
#include "state_file.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Upper bound for one top-up in MNT, the same figure the refusal message quotes.
constexpr qint64 largestTopupMnt = 10'000'000;

// Where the caller reached this service, for the addresses the answers carry (the bank logos).
// Only a plain host and port are taken from the request; anything else falls back to loopback.
QString publicBase(const DevRequest &request)
{
    // A host name of letters, digits, dots and hyphens, or a bracketed IPv6 address, each with an
    // optional port of up to five digits: "api.test:8443" is kept, while a value with a slash or a
    // space becomes 127.0.0.1.
    static const QRegularExpression hostPattern(
        QStringLiteral(R"(^(?:[A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(?::\d{1,5})?$)"));
    const QString host = QString::fromLatin1(request.headers.value("host"));
    return QStringLiteral("https://") + (hostPattern.match(host).hasMatch() ? host : QStringLiteral("127.0.0.1"));
}

// A catalogue entry with its "name_mn" and "description_mn" in place of the English texts when the
// caller reads Mongolian; the extra keys are the seed's, not the API's.
QJsonObject spokenPlan(QJsonObject plan, DevLang lang)
{
    // plan arrives by value, so the catalogue's own entry is untouched; the _mn keys are removed
    // for every language and replace the English text only for Mongolian callers.
    for (const char *key : {"name", "description"}) {
        const QString mnKey = QLatin1String(key) + QStringLiteral("_mn");
        if (lang == DevLang::mn && plan.contains(mnKey))
            plan.insert(QLatin1String(key), plan.value(mnKey));
        plan.remove(mnKey);
    }
    return plan;
}

} // namespace

void PurchaseRoutes::install(DevRouter &api, DevRouter &admin)
{
    // Public routes are bound directly; the routes wrapped by signedIn use handlers that also take
    // a Caller and read caller.account.
    const auto bind = [this](DevResponse (PurchaseRoutes::*handler)(const DevRequest &)) {
        return bindRoute(this, handler);
    };
    api.add("GET", QStringLiteral("/api/v1/plans"), bind(&PurchaseRoutes::plans));
    api.add("GET", QStringLiteral("/api/v1/pricing"), bind(&PurchaseRoutes::pricing));
    api.add("POST", QStringLiteral("/api/v1/checkout/quote"), signedIn(&PurchaseRoutes::quote));
    api.add("POST", QStringLiteral("/api/v1/promo/validate"), signedIn(&PurchaseRoutes::validatePromo));
    api.add("POST", QStringLiteral("/api/v1/checkout"), signedIn(&PurchaseRoutes::checkout));
    api.add("GET", QStringLiteral("/api/v1/checkout/{id}"), signedIn(&PurchaseRoutes::paymentStatus));
    api.add("GET", QStringLiteral("/api/v1/wallet"), signedIn(&PurchaseRoutes::wallet));
    api.add("GET", QStringLiteral("/api/v1/wallet/transactions"),
            signedIn(&PurchaseRoutes::walletTransactions));
    api.add("POST", QStringLiteral("/api/v1/wallet/topup"), signedIn(&PurchaseRoutes::walletTopup));
    api.add("GET", QStringLiteral("/banks/{file}"), bind(&PurchaseRoutes::bankLogo));

    // The admin routes live on the separate admin router and take no Caller.
    admin.add("POST", QStringLiteral("/__admin/payments/{id}/paid"), bind(&PurchaseRoutes::markPaid));
    admin.add("GET", QStringLiteral("/__admin/payments"), bind(&PurchaseRoutes::listPayments));
}

DevResponse PurchaseRoutes::plans(const DevRequest &request)
{
    // An empty type keeps every plan; otherwise the plan's type must match exactly.
    const QString type = request.query.queryItemValue(QStringLiteral("type"));
    QJsonArray matching;
    for (const QJsonValue &plan : m_store.plans()) {
        if (type.isEmpty() || plan.toObject().value(QLatin1String("type")).toString() == type)
            matching.append(spokenPlan(plan.toObject(), request.lang));
    }
    return pagedList(matching, request.query);
}

DevResponse PurchaseRoutes::pricing(const DevRequest &)
{
    QJsonArray cycles;
    // Each cycle goes out as the JSON it carries, unchanged.
    for (const DevCycle &cycle : m_store.cycles())
        cycles.append(cycle.json);
    return DevResponse::json(200, QJsonObject{{QStringLiteral("currency"), QStringLiteral("USD")},
                                              {QStringLiteral("cycles"), cycles},
                                              {QStringLiteral("exchange_rate"), m_store.exchangeRateJson()}});
}

DevResponse PurchaseRoutes::bankLogo(const DevRequest &request)
{
    const QString file = request.params.value(0);
    for (const DevBank &bank : m_store.banks()) {
        // Only a file named exactly after a bank's slug plus .png matches; anything else, other
        // extensions included, answers 404.
        if (file == bank.slug + QStringLiteral(".png"))
            return DevResponse{200, QpayInvoice::logoPng(bank), "image/png"};
    }
    return DevResponse::error(404, notFoundText());
}

DevResponse PurchaseRoutes::quote(const DevRequest &request, const Caller &caller)
{
    // A refused order passes through as the DevResponse priceOrder built, status and code
    // included.
    const auto priced = priceOrder(m_store, *caller.account, DevOrderRequest::fromJson(request.json()),
                                   QDateTime::currentDateTimeUtc());
    if (const auto *refusal = std::get_if<DevResponse>(&priced))
        return *refusal;
    return DevResponse::json(200, std::get<DevQuote>(priced).toJson());
}

DevResponse PurchaseRoutes::validatePromo(const DevRequest &request, const Caller &)
{
    const QJsonObject body = request.json();
    const QString code = body.value(QLatin1String("code")).toString();
    // A blank code is refused before any lookup; a non-blank one goes to checkPromo untrimmed, and
    // a missing package skips the package check there.
    if (code.trimmed().isEmpty())
        return DevResponse::error(422, DevText{QStringLiteral("Enter a promo code."), QStringLiteral("Промо код оруулна уу.")}, QStringLiteral("INVALID_PROMO"));
    const DevPromoVerdict verdict = checkPromo(m_store, code, body.value(QLatin1String("package")).toString(),
                                               QDateTime::currentDateTimeUtc());
    // Answered 200 even for a refused code, since validity and reason are in the body.
    return DevResponse::json(200, verdict.toJson(request.lang));
}

DevResponse PurchaseRoutes::checkout(const DevRequest &request, const Caller &caller)
{
    // One timestamp serves both the pricing and createdAt, so the quote and the stored payment
    // agree.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto priced = priceOrder(m_store, *caller.account, DevOrderRequest::fromJson(request.json()), now);
    if (const auto *refusal = std::get_if<DevResponse>(&priced))
        return *refusal;
    const DevQuote &quote = std::get<DevQuote>(priced);

    DevPayment created;
    created.id = newId();
    created.userId = caller.account->id;
    created.kind = QStringLiteral("order");
    created.status = QStringLiteral("pending");
    created.amountMnt = quote.mntAmount;
    created.order = quote.order;
    created.quote = quote.toJson();
    created.createdAt = now;
    const QJsonValue none(QJsonValue::Null);

    // Reached when promo and wallet bonus leave nothing to pay; the method is recorded as promo
    // for a free promo and as wallet in every other case.
    if (quote.totalCents <= 0) {
        // Nothing left to pay: no invoice, the order is settled at once.
        DevPayment &payment = m_store.addPayment(created);
        m_store.markPaid(payment, quote.freePromo ? QStringLiteral("promo") : QStringLiteral("wallet"));
        return DevResponse::json(200, QJsonObject{{QStringLiteral("payment_id"), payment.id},
                                                  {QStringLiteral("invoice_id"), none},
                                                  {QStringLiteral("status"), payment.status},
                                                  {QStringLiteral("quote"), payment.quote},
                                                  {QStringLiteral("qr_text"), none},
                                                  {QStringLiteral("qr_image"), none},
                                                  {QStringLiteral("links"), QJsonArray()},
                                                  {QStringLiteral("mock"), false}});
    }
    // Only payments that go through QPay get an invoice id and a provider.
    created.invoiceId = newId();
    created.provider = QStringLiteral("qpay");
    DevPayment &payment = m_store.addPayment(created);
    // invoice() writes qrText into the stored payment, so save() must come after it for the text
    // to be kept.
    QJsonObject answer = invoice(payment, request);
    answer.insert(QStringLiteral("status"), payment.status);
    answer.insert(QStringLiteral("quote"), payment.quote);
    m_store.save();
    return DevResponse::json(200, answer);
}

DevResponse PurchaseRoutes::paymentStatus(const DevRequest &request, const Caller &caller)
{
    const DevPayment *payment = m_store.payment(request.params.value(0));
    // Another account's payment answers the same 404 as a missing one.
    if (!payment || payment->userId != caller.account->id)
        return DevResponse::error(404, DevText{QStringLiteral("Payment not found."), QStringLiteral("Төлбөр олдсонгүй.")});
    return DevResponse::json(200, payment->toApiJson());
}

DevResponse PurchaseRoutes::wallet(const DevRequest &, const Caller &caller)
{
    return DevResponse::json(
        200, QJsonObject{{QStringLiteral("wallet"),
                          QJsonObject{{QStringLiteral("balance"), fromCents(m_store.balanceCents(caller.account->id))},
                                      {QStringLiteral("currency"), QStringLiteral("USD")}}}});
}

DevResponse PurchaseRoutes::walletTransactions(const DevRequest &request, const Caller &caller)
{
    QJsonArray all;
    for (const DevWalletEntry *entry : m_store.transactionsOf(caller.account->id))
        all.append(entry->toApiJson(request.lang));
    return pagedList(all, request.query);
}

DevResponse PurchaseRoutes::walletTopup(const DevRequest &request, const Caller &caller)
{
    const QJsonValue amount = request.json().value(QLatin1String("amount"));
    const double mnt = amount.toDouble();
    // The amount must be a JSON number, whole, and between 1 and 10,000,000, so both the string
    // "5000" and 12.5 are refused.
    if (!amount.isDouble() || mnt != std::trunc(mnt) || mnt < 1 || mnt > largestTopupMnt)
        return DevResponse::error(422, DevText{QStringLiteral("Enter a whole amount from 1 to 10,000,000₮."), QStringLiteral("1-ээс 10,000,000₮ хүртэл бүхэл дүн оруулна уу.")},
                                  QStringLiteral("INVALID_AMOUNT"));
    DevPayment created;
    created.id = newId();
    created.invoiceId = newId();
    created.userId = caller.account->id;
    created.kind = QStringLiteral("topup");
    created.status = QStringLiteral("pending");
    created.provider = QStringLiteral("qpay");
    created.amountMnt = qint64(mnt);
    // The wallet credit in cents: 35,000 MNT at a rate of 3,500 gives 10 USD, so 1,000 cents.
    created.topupCents = std::llround(mnt / m_store.exchangeRate() * 100.0);
    created.createdAt = QDateTime::currentDateTimeUtc();
    DevPayment &payment = m_store.addPayment(created);
    const QJsonObject answer = invoice(payment, request);
    m_store.save();
    return DevResponse::json(200, answer);
}

QJsonObject PurchaseRoutes::invoice(DevPayment &payment, const DevRequest &request)
{
    // Kept on the payment itself, so the admin listing can return the same text later.
    payment.qrText = QpayInvoice::payload(payment.invoiceId, payment.amountMnt);
    // An empty picture becomes a null qr_image; otherwise the PNG is sent base64-encoded.
    const QByteArray picture = QpayInvoice::qrPng(payment.qrText);
    return QJsonObject{
        {QStringLiteral("payment_id"), payment.id},
        {QStringLiteral("invoice_id"), payment.invoiceId},
        {QStringLiteral("qr_text"), payment.qrText},
        {QStringLiteral("qr_image"), picture.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                       : QJsonValue(QString::fromLatin1(picture.toBase64()))},
        {QStringLiteral("links"), QpayInvoice::bankLinks(m_store.banks(), publicBase(request), payment.qrText, request.lang)},
        {QStringLiteral("amount"), payment.amountMnt},
        // Nothing here moves real money: clients show their test-environment mark.
        {QStringLiteral("mock"), true},
    };
}

DevResponse PurchaseRoutes::markPaid(const DevRequest &request)
{
    // Settles any payment by id regardless of owner, recording qpay as the method.
    DevPayment *payment = m_store.payment(request.params.value(0));
    if (!payment)
        return DevResponse::error(404, DevText{QStringLiteral("Payment not found."), QStringLiteral("Төлбөр олдсонгүй.")});
    m_store.markPaid(*payment, QStringLiteral("qpay"));
    return DevResponse::json(200, QJsonObject{{QStringLiteral("ok"), true},
                                              {QStringLiteral("payment"), payment->toApiJson()}});
}

DevResponse PurchaseRoutes::listPayments(const DevRequest &request)
{
    // The account is found by the email query item; an unknown email answers 404.
    const DevAccount *account =
        m_store.accounts().accountByEmail(request.query.queryItemValue(QStringLiteral("email")));
    if (!account)
        return DevResponse::error(404, QStringLiteral("No such account."));
    QJsonArray payments;
    for (const DevPayment *payment : m_store.paymentsOf(account->id)) {
        // Adds kind and qr_text to the API form of each payment.
        QJsonObject json = payment->toApiJson();
        json.insert(QStringLiteral("kind"), payment->kind);
        json.insert(QStringLiteral("qr_text"), payment->qrText);
        payments.append(json);
    }
    return DevResponse::json(200, QJsonObject{{QStringLiteral("payments"), payments}});
}
