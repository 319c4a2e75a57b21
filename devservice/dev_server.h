#pragma once

#include "account_store.h"
#include "admin_routes.h"
#include "api_routes.h"
#include "fault_table.h"
#include "purchase_routes.h"
#include "purchase_store.h"
#include "news_routes.h"
#include "update_routes.h"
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
    DevServer(AccountStore &store, PurchaseStore &purchases, ReleaseStore &releases,
              ApiRoutes::Tunnel tunnel,
              QObject *parent = nullptr);

    FaultTable &faults() { return m_faults; }
    void log(const QString &line);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    static QByteArray head(const DevResponse &response);
    // Writes the answer, or hands the socket to `stream` when the answer is streamed.
    void deliver(QTcpSocket *socket, const DevResponse &response, const std::optional<Fault> &fault,
                 std::function<void(QTcpSocket *)> stream);

    FaultTable m_faults;
    IdempotencyCache m_idempotency;
    QList<RequestRecord> m_requests;
    ApiRoutes m_apiRoutes;
    AdminRoutes m_adminRoutes;
    PurchaseRoutes m_purchaseRoutes;
    NewsRoutes m_newsRoutes;
    UpdateRoutes m_updateRoutes;
    DevRouter m_api;
    DevRouter m_admin;
};
