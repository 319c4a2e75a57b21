#pragma once

#include "api_routes.h"
#include "http_types.h"
#include "purchase_store.h"

// The purchase side of the service API (plans, pricing, quotes, promo codes, checkout, payment
// status, the wallet and its top-ups), the bank logos its invoices point at, and the admin calls
// that stand in for QPay confirming a payment.
class PurchaseRoutes
{
public:
    explicit PurchaseRoutes(PurchaseStore &store) : m_store(store) {}

    void install(DevRouter &api, DevRouter &admin);

private:
    using Caller = ApiRoutes::Caller;
    DevHandler signedIn(DevResponse (PurchaseRoutes::*handler)(const DevRequest &, const Caller &))
    {
        return signedInRoute(m_store.accounts(), this, handler);
    }

    DevResponse plans(const DevRequest &request);
    DevResponse pricing(const DevRequest &request);
    DevResponse bankLogo(const DevRequest &request);
    DevResponse quote(const DevRequest &request, const Caller &caller);
    DevResponse validatePromo(const DevRequest &request, const Caller &caller);
    DevResponse checkout(const DevRequest &request, const Caller &caller);
    DevResponse paymentStatus(const DevRequest &request, const Caller &caller);
    DevResponse wallet(const DevRequest &request, const Caller &caller);
    DevResponse walletTransactions(const DevRequest &request, const Caller &caller);
    DevResponse walletTopup(const DevRequest &request, const Caller &caller);

    DevResponse markPaid(const DevRequest &request);
    DevResponse listPayments(const DevRequest &request);

    // A pending QPay invoice for the caller: its payload, QR picture and bank links.
    QJsonObject invoice(DevPayment &payment, const DevRequest &request);

    PurchaseStore &m_store;
};
