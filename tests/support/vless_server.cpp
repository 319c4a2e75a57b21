/*
 * Runs the fixture's two parts: an HTTP endpoint on a thread of its own that counts probes and
 * per-connection request windows under m_mutex, and a v2ray process fed a generated JSON config on
 * standard input. start() brings up the endpoint only once, then makes up to three attempts at the
 * server, each picking fresh ports and polling the main one until it accepts a connection. The
 * link builders and devServiceArguments read the address set by placeAt() and the port and user
 * ids, so they point at a live server only after a successful start(). Destruction stops the
 * server first, then deletes the endpoint on its own thread before ending that thread.
 */
#include "vless_server.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

VlessServerFixture::VlessServerFixture(QStringList userIds, QString network)
    : m_userIds(std::move(userIds)), m_network(std::move(network))
{
}

VlessServerFixture::~VlessServerFixture()
{
    stopServer();
    // m_endpoint lives in m_endpointThread, so it is reset on that thread and the blocking call
    // waits for it; quitting the thread first would leave the deletion with no loop to run it.
    if (m_endpoint)
        QMetaObject::invokeMethod(m_endpoint.get(), [this] { m_endpoint.reset(); }, Qt::BlockingQueuedConnection);
    m_endpointThread.quit();
    m_endpointThread.wait();
}

void VlessServerFixture::placeAt(const QString &address, const QStringList &launcher)
{
    m_address = address;
    m_launcher = launcher;
}

QString VlessServerFixture::v2rayProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("v2ray"));
}

bool VlessServerFixture::start()
{
    // The endpoint is started once per fixture: a later start() after stopServer() reuses it and
    // its counts, and only the server is brought up again.
    if (m_endpointPort == 0 && !startEndpoint())
        return false;
    if (v2rayProgram().isEmpty()) {
        m_error = QStringLiteral("v2ray is not installed");
        return false;
    }
    // A port picked free may be taken by a parallel test before v2ray binds it: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startServer())
            return true;
    }
    return false;
}

void VlessServerFixture::stopServer()
{
    if (!m_server)
        return;
    // Killed outright; waitForFinished bounds the wait at five seconds before the QProcess is
    // released.
    m_server->kill();
    m_server->waitForFinished(5000);
    m_server.reset();
}

QStringList VlessServerFixture::devServiceArguments() const
{
    return {QStringLiteral("--tunnel-host"), host(), QStringLiteral("--tunnel-port"), QString::number(port())};
}

QString VlessServerFixture::shareLink(int index, const QString &remark) const
{
    return shareLinkAt(m_port, index, remark);
}

QString VlessServerFixture::shareLinkAt(quint16 port, int index, const QString &remark) const
{
    const QString transport = m_network == u"ws" ? QStringLiteral("type=ws&path=%2Fws") : QStringLiteral("type=tcp");
    // An address with a colon is taken as IPv6 and bracketed, e.g. "::1" becomes "[::1]", so the
    // port after it stays separate.
    const QString host = m_address.contains(u':') ? u'[' + m_address + u']' : m_address;
    // The transport goes in through the last, single-pass arg call, so its "%2F" is never seen as
    // a placeholder by an earlier substitution; the remark is percent-encoded for the fragment.
    return QStringLiteral("vless://%1@%2:%3?encryption=none&security=none&%4#%5")
        .arg(m_userIds.at(index), host)
        .arg(port)
        .arg(transport, QString::fromUtf8(QUrl::toPercentEncoding(remark)));
}

QUrl VlessServerFixture::probeUrl() const
{
    // Always loopback at the endpoint's port, even when placeAt() moved the server to another
    // address.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/generate_204").arg(m_endpointPort));
}

bool VlessServerFixture::startEndpoint()
{
    // On a thread of its own: a test's window busy drawing frames must not slow its answers.
    // Connections are kept, as a real connectivity endpoint keeps them, unless the client says close.
    m_endpoint = std::make_unique<QTcpServer>();
    QTcpServer *endpoint = m_endpoint.get();
    // Connected before the move to m_endpointThread; the lambda then runs on that thread, which is
    // why every counter it touches is written under m_mutex.
    QObject::connect(endpoint, &QTcpServer::newConnection, endpoint, [this, endpoint] {
        while (QTcpSocket *socket = endpoint->nextPendingConnection()) {
            qsizetype connection = 0;
            {
                const QMutexLocker lock(&m_mutex);
                // Each accepted connection reserves its index in m_requestWindows; {-1, -1} marks
                // a connection that has not yet sent a complete request.
                connection = m_requestWindows.size();
                m_requestWindows.append({-1, -1});
            }
            // Shared between readyRead calls so a header split over several reads is joined before
            // it is parsed.
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, connection] {
                request->append(socket->readAll());
                // Each complete header block ending in a blank line is answered in turn; whatever
                // follows it stays buffered for the next read.
                for (qsizetype end = request->indexOf("\r\n\r\n"); end >= 0; end = request->indexOf("\r\n\r\n")) {
                    const QByteArray head = request->left(end).toLower();
                    request->remove(0, end + 4);
                    // The head is lower-cased, so "GET /generate_204 HTTP/1.1" matches; any other
                    // request gets 404 and is not counted as a probe.
                    const bool probe = head.startsWith("get /generate_204 ");
                    const bool close = head.contains("\r\nconnection: close");
                    {
                        const QMutexLocker lock(&m_mutex);
                        m_probeCount += probe ? 1 : 0;
                        // The window stretches with each request: first is set once, last moves to
                        // the newest, both in milliseconds since m_clock started.
                        auto &[first, last] = m_requestWindows[connection];
                        last = m_clock.elapsed();
                        first = first < 0 ? last : first;
                    }
                    socket->write(QByteArray(probe ? "HTTP/1.1 204 No Content\r\n" : "HTTP/1.1 404 Not Found\r\n")
                                  + "Content-Length: 0\r\nConnection: " + (close ? "close" : "keep-alive") + "\r\n\r\n");
                    // With close asked for, the socket disconnects after its answer and any
                    // requests still buffered are dropped; the disconnected signal then deletes
                    // it.
                    if (close) {
                        socket->disconnectFromHost();
                        return;
                    }
                }
            });
        }
    });
    // Started before the thread runs, so every window time is measured from the same origin.
    m_clock.start();
    endpoint->moveToThread(&m_endpointThread);
    m_endpointThread.start();
    // listen runs on the endpoint's thread and the blocking call waits, so m_endpointPort (0 on
    // failure, with m_error set) is known on return.
    QMetaObject::invokeMethod(endpoint, [this, endpoint] {
        if (endpoint->listen(QHostAddress::LocalHost, 0))
            m_endpointPort = endpoint->serverPort();
        else
            m_error = endpoint->errorString();
    }, Qt::BlockingQueuedConnection);
    return m_endpointPort != 0;
}

int VlessServerFixture::probeCount() const
{
    const QMutexLocker lock(&m_mutex);
    return m_probeCount;
}

int VlessServerFixture::connectionCount() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_requestWindows.size());
}

int VlessServerFixture::mostActiveAtOnce() const
{
    // A sweep over the windows' starts and ends; an end at the same moment as a start goes first.
    QList<std::pair<qint64, int>> edges;
    const QMutexLocker lock(&m_mutex);
    for (const auto &[first, last] : m_requestWindows) {
        if (first >= 0)
            edges << std::pair(first, 1) << std::pair(last + 1, -1);
    }
    std::sort(edges.begin(), edges.end());
    int active = 0;
    int most = 0;
    for (const auto &edge : std::as_const(edges))
        most = std::max(most, active += edge.second);
    return most;
}

bool VlessServerFixture::startServer()
{
    {
        // Held together so that no two ports are the same.
        std::vector<std::unique_ptr<QTcpServer>> probes;
        // Cleared on each attempt, so a retry never keeps ports from an earlier one.
        m_extraPorts.clear();
        for (int i = 0; i < 1 + m_extraPortCount; ++i) {
            probes.push_back(std::make_unique<QTcpServer>());
            probes.back()->listen(QHostAddress::LocalHost, 0);
            if (i > 0)
                m_extraPorts.append(probes.back()->serverPort());
        }
        // Leaving the block closes every listener so v2ray can bind those ports; start() retries
        // when another process takes one in between.
        m_port = probes.front()->serverPort();
    }
    QJsonArray clients;
    for (const QString &id : std::as_const(m_userIds))
        clients.append(QJsonObject{{QStringLiteral("id"), id}});
    QJsonObject stream{{QStringLiteral("network"), m_network}};
    if (m_network == u"ws")
        stream.insert(QStringLiteral("wsSettings"), QJsonObject{{QStringLiteral("path"), QStringLiteral("/ws")}});
    QJsonArray inbounds;
    // One inbound per port, each with the same clients and stream settings, so every extra port
    // serves the same users as m_port.
    for (const quint16 port : QList<quint16>{m_port} + m_extraPorts) {
        inbounds.append(QJsonObject{{QStringLiteral("listen"), m_address},
                                    {QStringLiteral("port"), port},
                                    {QStringLiteral("protocol"), QStringLiteral("vless")},
                                    {QStringLiteral("settings"),
                                     QJsonObject{{QStringLiteral("clients"), clients},
                                                 {QStringLiteral("decryption"), QStringLiteral("none")}}},
                                    {QStringLiteral("streamSettings"), stream}});
    }
    // The freedom outbound sends traffic straight on, which is how traffic through the tunnel
    // reaches the loopback endpoint.
    const QJsonObject config{
        {QStringLiteral("log"), QJsonObject{{QStringLiteral("loglevel"), QStringLiteral("error")}}},
        {QStringLiteral("inbounds"), inbounds},
        {QStringLiteral("outbounds"), QJsonArray{QJsonObject{{QStringLiteral("protocol"), QStringLiteral("freedom")}}}},
    };
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // With no launcher, takeFirst below yields v2ray itself; with one, its first word becomes the
    // program and v2ray an argument.
    QStringList command = m_launcher;
    command << v2rayProgram() << QStringLiteral("-config") << QStringLiteral("stdin:") << QStringLiteral("-format")
            << QStringLiteral("json");
    m_server->start(command.takeFirst(), command);
    if (!m_server->waitForStarted(5000)) {
        m_error = m_server->errorString();
        m_server.reset();
        return false;
    }
    m_server->write(QJsonDocument(config).toJson(QJsonDocument::Compact));
    m_server->waitForBytesWritten(5000); // the loop below runs no events that would send it
    // Closing the write channel gives v2ray end of input, so it can finish reading the config it
    // was told to take from stdin.
    m_server->closeWriteChannel();

    QElapsedTimer clock;
    clock.start();
    // Ready once m_port accepts a TCP connection; only that port is polled, each try waiting at
    // most 200 ms then pausing 20 ms, for up to 10 seconds or until v2ray exits.
    while (clock.elapsed() < 10000 && m_server->state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(m_address), m_port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    m_server->kill();
    m_server->waitForFinished(5000);
    // MergedChannels put v2ray's error output in the same buffer, so its own message ends up in
    // m_error.
    m_error = QStringLiteral("v2ray did not start: ") + QString::fromUtf8(m_server->readAll());
    m_server.reset();
    return false;
}
