#pragma once

#include "tunnel/tunnel_core.h"

#include <QByteArray>
#include <QJsonObject>

#include <QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// Bytes the core carried through its "proxy" outbound since it started: every byte of the tunnel,
// whether it came in through the SOCKS port or through the whole-device capture.
struct CoreTraffic
{
    qint64 uploaded = 0;
    qint64 downloaded = 0;
};

// The core's own traffic counters, read through its StatsService: gRPC over cleartext HTTP/2 to a
// loopback inbound that answers only that service. One connection stays open for the whole run,
// so a reading costs a request, not a process.
class CoreTrafficCounters
{
public:
    CoreTrafficCounters(TunnelCore::Kind kind, quint16 apiPort);
    ~CoreTrafficCounters();
    CoreTrafficCounters(const CoreTrafficCounters &) = delete;
    CoreTrafficCounters &operator=(const CoreTrafficCounters &) = delete;

    // The configuration with the counters on, the stats service and its inbound on
    // 127.0.0.1:apiPort, and the rule that routes that inbound to the service.
    static QJsonObject enable(QJsonObject config, quint16 apiPort);

    // The counters now; nothing when the core did not answer or answered something unreadable.
    QCoro::Task<std::optional<CoreTraffic>> read();

    // The request body of a query for every counter of the "proxy" outbound (gRPC framing included).
    static QByteArray queryBody();
    // The counters from a QueryStats answer (gRPC framing included); nothing when it is malformed.
    static std::optional<CoreTraffic> parseAnswer(const QByteArray &answer);

private:
    QString m_path;
    quint16 m_apiPort;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
