/*
 * Serves the helper's local socket and keeps the packet filter in step with the requests it gets.
 * Each connection is admitted only if the kernel-reported uid of its peer passes `m_permits`;
 * others get a refusal and are closed. Requests are newline-ended lines, answered in order with
 * one JSON line each. A request turns the current policy into the next one, and `enforce` installs
 * it through `m_apply` before making it current, so a refused ruleset leaves the previous policy
 * in force. The connection whose capture-on succeeded last owns the capture, and its disconnect
 * withdraws it.
 */
#include "netd_service.h"

#include "netd_protocol.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>

// The helper runs on its own, as root: its lines carry an area of their own.
Q_LOGGING_CATEGORY(lcNetd, "tovra.netd")

using namespace Qt::StringLiterals;
namespace P = NetdProtocol;

namespace {

// How long a turned-away connection may stay open after our half-close before it is aborted.
constexpr std::chrono::seconds kTurnedAwayLinger{5};

// Reads the credentials the kernel recorded for the other end of the local socket; a failed
// getsockopt gives nullopt, which `accept` treats as refused and logs as uid -1.
std::optional<uid_t> peerUid(QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

// Compact JSON contains no newline, so the appended one ends exactly one answer per request line.
QByteArray reply(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Every refusal has the same shape: `ok` false plus the error text.
QByteArray refusal(const QString &message)
{
    return reply({{QLatin1StringView(P::kOk), false}, {QLatin1StringView(P::kError), message}});
}

} // namespace

NetdService::NetdService(Permits permits, Apply apply, QObject *parent)
    : QObject(parent), m_permits(std::move(permits)), m_apply(std::move(apply))
{
}

void NetdService::serve(QLocalServer *server)
{
    // One newConnection signal may cover several pending connections, so the loop takes them until
    // none is left.
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection())
            accept(socket);
    });
}

// The policy and owner are reset before applying, so they stay empty even when `m_apply` fails; an
// empty policy yields the script that removes the table.
QString NetdService::clear()
{
    m_policy = {};
    m_captureOwner = nullptr;
    return m_apply(netdRuleset(m_policy));
}

void NetdService::accept(QLocalSocket *socket)
{
    const std::optional<uid_t> uid = peerUid(socket);
    if (!uid || !m_permits(*uid)) {
        qCWarning(lcNetd).noquote() << u"tovra-netd: refused a connection from uid %1"_s.arg(uid ? qint64(*uid) : -1);
        turnAway(socket);
        return;
    }
    // The signals are connected before the first read, and the direct call below handles lines
    // that were already buffered when the connection arrived.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
    // deleteLater because this runs inside the socket's own signal; the kill switch is not touched
    // here.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        dropCaptureOf(socket);
        socket->deleteLater();
    });
    readRequests(socket);
}

void NetdService::turnAway(QLocalSocket *socket)
{
    // Closing a socket that holds unread data resets the connection, and the peer loses the answer
    // with it. So: the answer, then the end of our side, then the close once the peer has read
    // both and closed its own side; what it sends meanwhile is read and dropped.
    const auto drain = [socket] { socket->readAll(); };
    connect(socket, &QLocalSocket::readyRead, socket, drain);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    drain();
    socket->write(refusal(u"not permitted"_s));
    socket->flush();
    ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    // A peer that never closes its side does not keep the connection.
    QTimer::singleShot(kTurnedAwayLinger, socket, &QLocalSocket::abort);
}

void NetdService::readRequests(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        // readLine reads at most maxSize - 1 bytes, so a request of kMaxLine bytes plus its
        // newline fits and a longer one comes back without '\n'.
        QByteArray line = socket->readLine(P::kMaxLine + 2);
        if (!line.endsWith('\n')) {
            socket->write(refusal(u"request too long"_s));
            socket->disconnectFromServer();
            return;
        }
        line.chop(1);
        socket->write(answer(socket, line));
    }
    // A partial line already longer than kMaxLine cannot become a valid request, so it is refused
    // instead of buffered without bound.
    if (socket->bytesAvailable() > P::kMaxLine) {
        socket->write(refusal(u"request too long"_s));
        socket->disconnectFromServer();
    }
}

QByteArray NetdService::answer(QLocalSocket *socket, const QByteArray &line)
{
    // A parse error is answered without touching the policy.
    const auto parsed = parseNetdRequest(line);
    if (const auto *error = std::get_if<NetdRequestError>(&parsed))
        return refusal(error->message);
    const NetdRequest &request = std::get<NetdRequest>(parsed);

    // Each command changes one part of a copy; Status changes nothing, so `enforce` finds it equal
    // and applies no rules.
    NetdPolicy next = m_policy;
    switch (request.command) {
    case NetdRequest::Command::CaptureOn:
        next.capture = NetdPolicy::Capture{request.redirectPort, request.dnsPort, request.mark, request.servers};
        break;
    case NetdRequest::Command::CaptureOff:
        next.capture.reset();
        break;
    case NetdRequest::Command::KillSwitchOn:
        next.killSwitch = NetdPolicy::KillSwitch{request.mark, request.servers};
        break;
    case NetdRequest::Command::KillSwitchOff:
        next.killSwitch.reset();
        break;
    case NetdRequest::Command::Status:
        break;
    }
    // On failure neither the policy nor the capture owner changes.
    if (const QString error = enforce(next); !error.isEmpty())
        return refusal(error);
    // A capture-on from another connection takes the ownership over; capture-off leaves the owner
    // set, and that owner's later disconnect finds no capture and applies nothing.
    if (request.command == NetdRequest::Command::CaptureOn)
        m_captureOwner = socket;
    // Reports the policy in force after `enforce`, which on success equals `next`.
    return reply({{QLatin1StringView(P::kOk), true},
                  {QLatin1StringView(P::kCapture), bool(m_policy.capture)},
                  {QLatin1StringView(P::kKillSwitch), bool(m_policy.killSwitch)}});
}

QString NetdService::enforce(const NetdPolicy &next)
{
    // Equal policies skip nftables, so Status and repeated identical requests cost nothing.
    if (next == m_policy)
        return {};
    // The whole ruleset is rebuilt from `next`; the detailed error goes to the log, and the peer
    // gets only a fixed message.
    if (const QString error = m_apply(netdRuleset(next)); !error.isEmpty()) {
        qCWarning(lcNetd).noquote() << "tovra-netd: nftables refused the rules:" << error;
        return u"the packet filter refused the rules"_s;
    }
    // The new policy becomes current only after the rules were accepted.
    m_policy = next;
    return {};
}

void NetdService::dropCaptureOf(QLocalSocket *socket)
{
    // Only the owner's disconnect ends the capture; other connections closing change nothing.
    if (socket != m_captureOwner)
        return;
    m_captureOwner = nullptr;
    NetdPolicy next = m_policy;
    next.capture.reset();
    // A failure is only logged, and `m_policy` then still holds the capture.
    if (const QString error = enforce(next); !error.isEmpty())
        qCWarning(lcNetd).noquote() << "tovra-netd: could not end the capture of a closed connection:" << error;
}
