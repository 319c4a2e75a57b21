/*
 * Builds the helper's JSON commands and exchanges them over one local socket, one compact JSON
 * line out and one line back per request. Each public request builds its command object and hands
 * it to send, which waits its turn in the serial queue, connects if needed, writes, reads a single
 * answer line and turns it into NetdState. Failures at any step are thrown as TunnelError; an
 * answer that times out also drops the connection.
 */
#include "tunnel/netd_client.h"

#include "netd_protocol.h"
#include "tunnel/tunnel_plugin.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <QCoroSignal>

using namespace Qt::StringLiterals;
namespace P = NetdProtocol;

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw TunnelError(message.toStdString());
}

QJsonArray serverList(const QList<NetdServer> &servers)
{
    QJsonArray list;
    for (const NetdServer &server : servers) {
        // Each server becomes an object with its address as text, its port and its protocol
        // constant.
        list.append(QJsonObject{
            {QLatin1StringView(P::kAddress), server.address.toString()},
            {QLatin1StringView(P::kPort), server.port},
            {QLatin1StringView(P::kProtocol),
             QLatin1StringView(server.protocol == NetdServer::Protocol::Tcp ? P::kTcp : P::kUdp)},
        });
    }
    return list;
}

QJsonObject command(const char *name)
{
    // Every request starts as an object holding only its command name; the callers add the other
    // fields.
    return {{QLatin1StringView(P::kCommand), QLatin1StringView(name)}};
}

} // namespace

QString NetdClient::socketPathFromEnvironment()
{
    const QString configured = qEnvironmentVariable("TOVRA_NETD_SOCKET");
    return configured.isEmpty() ? QString::fromLatin1(P::kDefaultSocket) : configured;
}

NetdClient::NetdClient(QString socketPath, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_timeout(timeout)
{
    // Forwarded unchanged, so listeners learn of the closed connection whether the helper or
    // giveUp ended it.
    connect(&m_socket, &QLocalSocket::disconnected, this, &NetdClient::connectionClosed);
}

bool NetdClient::isInstalled() const
{
    // Checks only that the path exists; connecting may still fail later.
    return QFileInfo(m_socketPath).exists();
}

QCoro::Task<NetdState> NetdClient::captureOn(quint16 redirectPort, quint16 dnsPort, quint32 mark,
                                             QList<NetdServer> servers)
{
    // Named requests: gcc 12 destroys a braced temporary inside a co_await expression twice.
    QJsonObject request = command(P::kCaptureOn);
    request.insert(QLatin1StringView(P::kRedirectPort), redirectPort);
    request.insert(QLatin1StringView(P::kDnsPort), dnsPort);
    // Widened to qint64 so a mark above 2147483647 stays a positive JSON number.
    request.insert(QLatin1StringView(P::kMark), qint64(mark));
    request.insert(QLatin1StringView(P::kServers), serverList(servers));
    co_return co_await send(request);
}

QCoro::Task<NetdState> NetdClient::captureOff()
{
    const QJsonObject request = command(P::kCaptureOff);
    co_return co_await send(request);
}

QCoro::Task<NetdState> NetdClient::killSwitchOn(quint32 mark, QList<NetdServer> servers)
{
    QJsonObject request = command(P::kKillSwitchOn);
    request.insert(QLatin1StringView(P::kMark), qint64(mark));
    request.insert(QLatin1StringView(P::kServers), serverList(servers));
    co_return co_await send(request);
}

QCoro::Task<NetdState> NetdClient::killSwitchOff()
{
    const QJsonObject request = command(P::kKillSwitchOff);
    co_return co_await send(request);
}

QCoro::Task<void> NetdClient::connectOnce()
{
    // An open connection is reused, so the capture stays bound to the connection that asked for
    // it.
    if (m_socket.state() == QLocalSocket::ConnectedState)
        co_return;
    // Clears a failed or half-closed earlier socket before reconnecting.
    m_socket.abort();
    m_socket.connectToServer(m_socketPath);
    // connectToServer can succeed or fail at once; only a pending connection is awaited, for at
    // most m_timeout, until its first state change.
    if (m_socket.state() == QLocalSocket::ConnectingState)
        co_await qCoro(&m_socket, &QLocalSocket::stateChanged, m_timeout);
    // Covers a timeout, an error and an immediate failure alike.
    if (m_socket.state() != QLocalSocket::ConnectedState)
        fail(u"The network helper at %1 cannot be reached: %2"_s.arg(m_socketPath, m_socket.errorString()));
}

void NetdClient::giveUp(const QString &why)
{
    m_socket.abort();
    fail(why);
}

QCoro::Task<NetdState> NetdClient::send(QJsonObject request)
{
    // The turn object lives until this coroutine returns or throws, which keeps each write and its
    // answer together.
    auto turn = co_await m_queue.wait();
    co_await connectOnce();
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // Loops because one readyRead may bring only part of the line.
    while (!m_socket.canReadLine()) {
        // A closed socket with nothing buffered can never complete the line.
        if (m_socket.state() != QLocalSocket::ConnectedState && m_socket.bytesAvailable() == 0)
            fail(u"The network helper closed the connection"_s);
        const auto ready = co_await qCoro(&m_socket, &QLocalSocket::readyRead, m_timeout);
        // ready is false on timeout; a full line that arrived anyway is still used.
        if (!ready && !m_socket.canReadLine())
            giveUp(u"The network helper did not answer"_s);
    }
    // Malformed JSON yields an empty object, whose missing ok reads as false, so it is reported as
    // a refusal with an empty error.
    const QJsonObject answer = QJsonDocument::fromJson(m_socket.readLine()).object();
    if (!answer.value(QLatin1StringView(P::kOk)).toBool())
        fail(u"The network helper refused %1: %2"_s.arg(request.value(QLatin1StringView(P::kCommand)).toString(),
                                                        answer.value(QLatin1StringView(P::kError)).toString()));
    // A flag missing from the answer reads as false.
    const NetdState state{answer.value(QLatin1StringView(P::kCapture)).toBool(),
                          answer.value(QLatin1StringView(P::kKillSwitch)).toBool()};
    // Emitted only for accepted answers, before the caller resumes.
    Q_EMIT stateReported(state);
    co_return state;
}
