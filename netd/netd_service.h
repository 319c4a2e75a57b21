#pragma once

#include "netd_request.h"
#include "netd_ruleset.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

// The helper's service: takes requests from connections of the users it serves and keeps the
// packet filter in step with them. The capture belongs to the connection that turned it on and
// ends with it (the client's core is gone then too); the kill switch stays until it is turned off,
// so a client that dies does not let traffic out.
class NetdService : public QObject
{
    Q_OBJECT
public:
    // `apply` installs a ruleset and returns the error text (empty on success).
    using Apply = std::function<QString(const QByteArray &ruleset)>;
    // Whether a peer of this uid may send requests.
    using Permits = std::function<bool(uid_t)>;

    NetdService(Permits permits, Apply apply, QObject *parent = nullptr);

    // Serves connections arriving at `server` (listening already).
    void serve(QLocalServer *server);
    // Removes the table (at start, for a crash's leftovers, and at exit); the error text or empty.
    QString clear();

    const NetdPolicy &policy() const { return m_policy; }

private:
    void accept(QLocalSocket *socket);
    // Answers a peer that is not served "not permitted" and ends the connection.
    void turnAway(QLocalSocket *socket);
    void readRequests(QLocalSocket *socket);
    QByteArray answer(QLocalSocket *socket, const QByteArray &line);
    QString enforce(const NetdPolicy &next);
    void dropCaptureOf(QLocalSocket *socket);

    Permits m_permits;
    Apply m_apply;
    NetdPolicy m_policy;
    QLocalSocket *m_captureOwner = nullptr;
};
