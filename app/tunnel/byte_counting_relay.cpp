#include "tunnel/byte_counting_relay.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <limits>

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kMaxPending = 1024 * 1024; // per direction; beyond it reading pauses

// One relayed connection. Reading pauses while the other side has too much unsent data, and the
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
        auto *client = new QTcpSocket;
        if (!client->setSocketDescriptor(descriptor)) {
            delete client;
            return;
        }
        new Pipe(client, m_targetPort, m_up, m_down, this);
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

bool ByteCountingRelay::start(quint16 targetPort)
{
    if (m_server)
        return false;
    m_thread.start();
    m_server = new RelayServer(targetPort, m_uploaded, m_downloaded);
    m_server->moveToThread(&m_thread);
    bool listening = false;
    QMetaObject::invokeMethod(
        m_server,
        [this, &listening] {
            listening = m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}
