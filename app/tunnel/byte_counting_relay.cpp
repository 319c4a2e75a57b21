#include "tunnel/byte_counting_relay.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <array>
#include <limits>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX

// One relayed connection, moved by splice(2): bytes go from one socket through a kernel pipe into the
// other without being copied into this process. Reading a side pauses while its pipe cannot drain
// into the other, so TCP flow control reaches the slower peer. An end of stream is passed on as a
// half-close; the connection goes once both directions ended, or at the first error.
class Pipe : public QObject
{
public:
    Pipe(qintptr client, quint16 targetPort, std::atomic<qint64> &up, std::atomic<qint64> &down, QObject *parent)
        : QObject(parent), m_client(int(client)),
          m_upstream(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
          m_directions{Direction{m_client, m_upstream, up}, Direction{m_upstream, m_client, down}}
    {
        ::fcntl(m_client, F_SETFL, ::fcntl(m_client, F_GETFL) | O_NONBLOCK);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(targetPort);
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_upstream < 0
            || (::connect(m_upstream, reinterpret_cast<sockaddr *>(&target), sizeof target) != 0 && errno != EINPROGRESS)) {
            close();
            return;
        }
        // Writable once connected (or refused).
        m_connecting = new QSocketNotifier(m_upstream, QSocketNotifier::Write, this);
        connect(m_connecting, &QSocketNotifier::activated, this, &Pipe::onConnected);
    }

    ~Pipe() override
    {
        for (Direction &direction : m_directions) {
            for (int end : direction.pipe) {
                if (end >= 0)
                    ::close(end);
            }
        }
        for (int socket : {m_client, m_upstream}) {
            if (socket >= 0)
                ::close(socket);
        }
    }

private:
    struct Direction
    {
        Direction(int from, int to, std::atomic<qint64> &counter) : from(from), to(to), counter(counter) {}
        int from;
        int to;
        std::atomic<qint64> &counter;
        std::array<int, 2> pipe{-1, -1};
        qint64 buffered = 0; // in the pipe, not yet in `to`
        bool ended = false;  // `from` reached its end of stream
        bool done = false;   // ... and everything before it reached `to`, which was half-closed
        QSocketNotifier *readable = nullptr;
        QSocketNotifier *writable = nullptr;
    };

    void onConnected()
    {
        m_connecting->setEnabled(false);
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_upstream, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close();
            return;
        }
        for (Direction &direction : m_directions) {
            if (::pipe2(direction.pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
                close();
                return;
            }
            ::fcntl(direction.pipe[1], F_SETPIPE_SZ, 1 << 20); // fewer rounds per megabyte; the default will do

            direction.readable = new QSocketNotifier(direction.from, QSocketNotifier::Read, this);
            direction.writable = new QSocketNotifier(direction.to, QSocketNotifier::Write, this);
            direction.writable->setEnabled(false);
            connect(direction.readable, &QSocketNotifier::activated, this, [this, &direction] { pump(direction); });
            connect(direction.writable, &QSocketNotifier::activated, this, [this, &direction] { pump(direction); });
        }
    }

    void pump(Direction &direction)
    {
        constexpr size_t kChunk = 256 * 1024;
        constexpr unsigned kFlags = SPLICE_F_MOVE | SPLICE_F_NONBLOCK;
        // Bounded, so that one busy connection leaves the others their turn; the notifiers are
        // level-triggered and call again.
        for (int round = 0; round < 64 && !direction.done; ++round) {
            if (direction.buffered > 0) {
                const ssize_t sent = ::splice(direction.pipe[0], nullptr, direction.to, nullptr, size_t(direction.buffered), kFlags);
                if (sent > 0) {
                    direction.buffered -= sent;
                    direction.counter += sent;
                    continue;
                }
                if (sent < 0 && errno == EAGAIN) {
                    wait(direction, /*forWrite=*/true);
                    return;
                }
                close();
                return;
            }
            if (direction.ended) {
                ::shutdown(direction.to, SHUT_WR);
                direction.done = true;
                direction.readable->setEnabled(false);
                direction.writable->setEnabled(false);
                if (m_directions[0].done && m_directions[1].done)
                    close();
                return;
            }
            const ssize_t received = ::splice(direction.from, nullptr, direction.pipe[1], nullptr, kChunk, kFlags);
            if (received > 0) {
                direction.buffered += received;
            } else if (received == 0) {
                direction.ended = true;
            } else if (errno == EAGAIN) {
                wait(direction, /*forWrite=*/false);
                return;
            } else {
                close();
                return;
            }
        }
    }

    static void wait(Direction &direction, bool forWrite)
    {
        direction.readable->setEnabled(!forWrite);
        direction.writable->setEnabled(forWrite);
    }

    // Both sockets end at once: an error on either side leaves nothing sensible to pass on.
    void close()
    {
        if (m_closing)
            return;
        m_closing = true;
        for (QSocketNotifier *notifier : findChildren<QSocketNotifier *>())
            notifier->setEnabled(false);
        deleteLater();
    }

    int m_client;
    int m_upstream;
    std::array<Direction, 2> m_directions;
    QSocketNotifier *m_connecting = nullptr;
    bool m_closing = false;
};

#else

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kMaxPending = 1024 * 1024; // per direction; beyond it reading pauses

// One relayed connection, copied through QTcpSocket buffers where splice(2) is not available.
// Reading pauses while the other side has too much unsent data, and the
// socket read buffers are bounded, so TCP flow control reaches the slower peer.
class Pipe : public QObject
{
public:
    Pipe(QTcpSocket *client, quint16 targetPort, std::atomic<qint64> &up, std::atomic<qint64> &down,
         QObject *parent)
        : QObject(parent), m_client(client), m_upstream(new QTcpSocket(this)), m_up(up), m_down(down)
    {
        m_client->setParent(this);
        for (QTcpSocket *socket : {m_client, m_upstream}) {
            socket->setReadBufferSize(kMaxPending);
            connect(socket, &QTcpSocket::disconnected, this, &Pipe::onDisconnected);
            connect(socket, &QTcpSocket::errorOccurred, this, &Pipe::onDisconnected);
        }
        connect(m_client, &QTcpSocket::readyRead, this, [this] { pump(m_client, m_upstream, m_up); });
        connect(m_upstream, &QTcpSocket::bytesWritten, this, [this] { pump(m_client, m_upstream, m_up); });
        connect(m_upstream, &QTcpSocket::connected, this, [this] { pump(m_client, m_upstream, m_up); });
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] { pump(m_upstream, m_client, m_down); });
        connect(m_client, &QTcpSocket::bytesWritten, this, [this] { pump(m_upstream, m_client, m_down); });
        m_upstream->connectToHost(QHostAddress::LocalHost, targetPort);
    }

private:
    static void pump(QTcpSocket *from, QTcpSocket *to, std::atomic<qint64> &counter,
                     qint64 limit = kMaxPending)
    {
        if (to->state() != QAbstractSocket::ConnectedState)
            return;
        while (from->bytesAvailable() > 0 && to->bytesToWrite() < limit) {
            const QByteArray chunk = from->read(kChunk);
            if (chunk.isEmpty())
                break;
            to->write(chunk);
            counter += chunk.size();
        }
    }

    // Either side gone: hand the other what is left, let it drain, then go.
    void onDisconnected()
    {
        pump(m_client, m_upstream, m_up, std::numeric_limits<qint64>::max());
        pump(m_upstream, m_client, m_down, std::numeric_limits<qint64>::max());
        for (QTcpSocket *socket : {m_client, m_upstream}) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->disconnectFromHost();
        }
        if (m_client->state() == QAbstractSocket::UnconnectedState
            && m_upstream->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

    QTcpSocket *m_client;
    QTcpSocket *m_upstream;
    std::atomic<qint64> &m_up;
    std::atomic<qint64> &m_down;
};

#endif

} // namespace

class RelayServer : public QTcpServer
{
public:
    RelayServer(quint16 targetPort, std::atomic<qint64> &up, std::atomic<qint64> &down)
        : m_targetPort(targetPort), m_up(up), m_down(down)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
#ifdef Q_OS_LINUX
        new Pipe(descriptor, m_targetPort, m_up, m_down, this);
#else
        auto *client = new QTcpSocket;
        if (!client->setSocketDescriptor(descriptor)) {
            delete client;
            return;
        }
        new Pipe(client, m_targetPort, m_up, m_down, this);
#endif
    }

private:
    quint16 m_targetPort;
    std::atomic<qint64> &m_up;
    std::atomic<qint64> &m_down;
};

ByteCountingRelay::ByteCountingRelay()
{
    m_thread.setObjectName(QStringLiteral("ByteCountingRelay"));
}

ByteCountingRelay::~ByteCountingRelay()
{
    if (m_server) {
        // Sockets belong to the relay thread: they must be closed there.
        QMetaObject::invokeMethod(m_server, [server = m_server] { delete server; }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
}

bool ByteCountingRelay::start(quint16 targetPort, quint16 preferredPort)
{
    if (m_server)
        return false;
    m_thread.start();
    m_server = new RelayServer(targetPort, m_uploaded, m_downloaded);
    m_server->moveToThread(&m_thread);
    bool listening = false;
    QMetaObject::invokeMethod(
        m_server,
        [this, &listening, preferredPort] {
            listening = (preferredPort != 0 && m_server->listen(QHostAddress::LocalHost, preferredPort))
                        || m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}
