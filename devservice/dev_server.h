#pragma once

#include "account_store.h"
#include "admin_routes.h"
#include "api_routes.h"
#include "fault_table.h"
#include "idempotency_cache.h"

#include <QAbstractHttpServer>
#include <QPointer>

class QTcpSocket;

// The HTTPS front of the development service: copies each request out of Qt's server, applies
// an injected fault, dispatches to the API or the admin routes, writes the answer and logs one
// line per request (method, path, status; never headers or bodies).
class DevServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    DevServer(AccountStore &store, ApiRoutes::Tunnel tunnel, QObject *parent = nullptr);

    FaultTable &faults() { return m_faults; }
    void log(const QString &line);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    static QByteArray head(const DevResponse &response);
    void deliver(QTcpSocket *socket, const DevResponse &response, const std::optional<Fault> &fault);

    FaultTable m_faults;
    IdempotencyCache m_idempotency;
    QList<RequestRecord> m_requests;
    ApiRoutes m_apiRoutes;
    AdminRoutes m_adminRoutes;
    DevRouter m_api;
    DevRouter m_admin;
};
