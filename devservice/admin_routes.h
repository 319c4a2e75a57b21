#pragma once

#include "account_store.h"
#include "fault_table.h"
#include "http_types.h"

struct RequestRecord
{
    QByteArray method;
    QString path;
    int status = 0; // 0: the connection was dropped
    QByteArray idempotencyKey; // as sent; empty when none
    bool replayed = false;     // answered from the idempotency cache
    bool injected = false;     // answered by a fault instead of the service
};

// Test controls under /__admin/, answered to loopback peers only: faults per path, the request
// log, token lifetime and expiry, plan changes and the last password-reset code.
class AdminRoutes
{
public:
    AdminRoutes(AccountStore &store, FaultTable &faults, QList<RequestRecord> &requests)
        : m_store(store), m_faults(faults), m_requests(requests)
    {
    }

    void install(DevRouter &router);

private:
    DevResponse addFault(const DevRequest &request);
    DevResponse clearFaults(const DevRequest &request);
    DevResponse reset(const DevRequest &request);
    DevResponse requests(const DevRequest &request);
    DevResponse config(const DevRequest &request);
    DevResponse expireTokens(const DevRequest &request);
    DevResponse setPlan(const DevRequest &request);
    DevResponse resetCode(const DevRequest &request);
    DevResponse expireResetCode(const DevRequest &request);

    AccountStore &m_store;
    FaultTable &m_faults;
    QList<RequestRecord> &m_requests;
};
