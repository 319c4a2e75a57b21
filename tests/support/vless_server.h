#pragma once

// A real VLESS server for tests: Debian's v2ray listening on 127.0.0.1 (or another address, run through
// a launcher such as "ip netns exec NAME") at a free port with the given
// user ids (security none; network "tcp", or "ws" at path "/ws"), plus a local HTTP endpoint that answers 204 at "/generate_204" (404
// elsewhere) and keeps its connections unless asked to close them. Traffic through a tunnel to this server reaches the endpoint over loopback. Everything
// stops when the fixture is destroyed.

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QUuid>

#include <memory>

class VlessServerFixture
{
public:
    explicit VlessServerFixture(QStringList userIds = {QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                QString network = QStringLiteral("tcp"));
    // The server listens on `address` and runs as `launcher` + the v2ray command line (the endpoint
    // stays on loopback where the fixture was started).
    void placeAt(const QString &address, const QStringList &launcher);
    ~VlessServerFixture();
    VlessServerFixture(const VlessServerFixture &) = delete;
    VlessServerFixture &operator=(const VlessServerFixture &) = delete;

    // The core the server runs on; empty when v2ray is not installed (tests then skip).
    static QString v2rayProgram();

    // Starts the endpoint and the server; false with errorString() when either cannot start.
    bool start();
    // Stops the VLESS server only; the endpoint keeps answering (a probe then fails in the tunnel).
    void stopServer();

    bool isServerRunning() const { return m_server && m_server->state() == QProcess::Running; }
    QString errorString() const { return m_error; }

    QString host() const { return m_address; }
    quint16 port() const { return m_port; }
    // The development service's arguments that point the profiles it hands out at this server.
    QStringList devServiceArguments() const;
    const QStringList &userIds() const { return m_userIds; }

    // A share link for user `index` (security none, the server's network).
    QString shareLink(int index = 0, const QString &remark = QStringLiteral("Loopback")) const;
    // The same link pointed at another port (one of extraPorts(), or any other).
    QString shareLinkAt(quint16 port, int index = 0, const QString &remark = QStringLiteral("Loopback")) const;

    // Before start(): the server also listens on this many more ports, each as a server of its own
    // (for many servers at the cost of one process).
    void setExtraPortCount(int count) { m_extraPortCount = count; }
    const QList<quint16> &extraPorts() const { return m_extraPorts; }

    // The connectivity address served by the endpoint.
    QUrl probeUrl() const;
    quint16 endpointPort() const { return m_endpointPort; }
    // How many 204 answers the endpoint gave.
    int probeCount() const;
    // Connections the endpoint accepted, and the most of them that were in use at one time (from
    // the first request on each to the last).
    int connectionCount() const;
    int mostActiveAtOnce() const;

private:
    bool startEndpoint();
    bool startServer();

    QStringList m_userIds;
    QString m_network;
    QString m_address = QStringLiteral("127.0.0.1");
    QStringList m_launcher;
    QThread m_endpointThread;
    std::unique_ptr<QTcpServer> m_endpoint; // lives in m_endpointThread
    quint16 m_endpointPort = 0;
    mutable QMutex m_mutex; // guards what the endpoint counts
    std::unique_ptr<QProcess> m_server;
    quint16 m_port = 0;
    int m_extraPortCount = 0;
    QList<quint16> m_extraPorts;
    int m_probeCount = 0;
    QElapsedTimer m_clock;
    QList<std::pair<qint64, qint64>> m_requestWindows; // per connection: first and last request (ms)
    QString m_error;
};
