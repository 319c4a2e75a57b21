#include "posix/session_instance.h"

#include "posix/private_directory.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

namespace {
constexpr qsizetype kMaxRequest = 64;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
} // namespace

SessionInstance::SessionInstance(QString socketPath, std::chrono::milliseconds activationTimeout,
                                 std::chrono::milliseconds lockTimeout, QObject *parent)
    : QObject(parent),
      m_socketPath(std::move(socketPath)),
      m_activationTimeout(activationTimeout),
      m_lockTimeout(lockTimeout)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection())
            serve(peer);
    });
}

QString SessionInstance::defaultSocketPath()
{
    const QString directory = PrivateDirectory::runtime();
    if (directory.isEmpty())
        return {};
    // The run-time directory is per user; the session id keeps logins of one user apart.
    QString session = qEnvironmentVariable("XDG_SESSION_ID");
    session.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    if (session.isEmpty())
        session = QStringLiteral("default");
    return directory + QStringLiteral("/tovra-vpn-") + session + QStringLiteral(".socket");
}

SessionInstance::Claim SessionInstance::claim()
{
    if (m_socketPath.isEmpty())
        return Claim::Failed;
    QLocalSocket peer;
    {
        // Two starts at once must not both find the socket dead and both listen. The lock covers
        // that decision only, never the wait for the running instance's answer: the answer comes
        // once its event loop runs, and every other start would queue behind it.
        QLockFile lock(m_socketPath + QStringLiteral(".lock"));
        const bool locked = lock.tryLock(int(m_lockTimeout.count()));
        const Peer running = reachRunningInstance(peer);
        if (running == Peer::None) {
            if (!locked)
                return Claim::Failed;
            QLocalServer::removeServer(m_socketPath);
            return m_server.listen(m_socketPath) ? Claim::Primary : Claim::Failed;
        }
        if (running == Peer::Busy)
            return Claim::Duplicate; // its queue of waiting starts is full: it runs all the same
    }
    askToComeForward(peer);
    return Claim::Duplicate;
}

SessionInstance::Peer SessionInstance::reachRunningInstance(QLocalSocket &socket) const
{
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(int(m_activationTimeout.count())))
        return Peer::Connected;
    // No socket, or one left by a crashed instance, refuses at once; a listener that has not yet
    // taken the starts already waiting on it lets the attempt run out instead.
    return socket.state() == QLocalSocket::ConnectingState ? Peer::Busy : Peer::None;
}

void SessionInstance::askToComeForward(QLocalSocket &socket) const
{
    socket.write(kActivate);
    socket.waitForBytesWritten(int(m_activationTimeout.count()));
    // The answer only tells whether the window is already up; a running instance that does not
    // answer in time still owns the session.
    socket.waitForReadyRead(int(m_activationTimeout.count()));
}

void SessionInstance::serve(QLocalSocket *peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > kMaxRequest)
                peer->abort();
            return;
        }
        const QByteArray request = peer->readLine(kMaxRequest);
        if (request != kActivate) {
            peer->abort();
            return;
        }
        const bool shown = m_activate && m_activate();
        peer->write(shown ? QByteArrayLiteral("shown\n") : QByteArrayLiteral("pending\n"));
        peer->disconnectFromServer();
    });
}
