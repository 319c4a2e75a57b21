#pragma once

// Test fixture: a TCP relay on loopback that holds every piece it reads, in either direction, for
// a fixed time before passing it on: a server that far away. It runs on a thread of its own, so a
// test's window busy drawing frames does not lengthen the holds.

#include <QHostAddress>
#include <QThread>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

class DelayingProxy
{
public:
    DelayingProxy(quint16 target, std::chrono::milliseconds hold) : m_target(target), m_hold(hold)
    {
        m_server = new QTcpServer;
        QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
            while (QTcpSocket *client = m_server->nextPendingConnection()) {
                auto *upstream = new QTcpSocket(client);
                relay(client, upstream);
                relay(upstream, client);
                upstream->connectToHost(QHostAddress::LocalHost, m_target);
            }
        });
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(m_server, [this] {
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        }, Qt::BlockingQueuedConnection);
    }

    ~DelayingProxy()
    {
        QMetaObject::invokeMethod(m_server, [this] {
            // Nothing relayed may land in a socket that is going.
            for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
                socket->disconnect();
            delete m_server;
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    DelayingProxy(const DelayingProxy &) = delete;
    DelayingProxy &operator=(const DelayingProxy &) = delete;

    quint16 port() const { return m_port; }

private:
    void relay(QTcpSocket *from, QTcpSocket *to)
    {
        QObject::connect(from, &QTcpSocket::readyRead, to, [this, from, to] {
            const QByteArray piece = from->readAll();
            QTimer::singleShot(m_hold, Qt::PreciseTimer, to, [to, piece] { to->write(piece); });
        });
        QObject::connect(from, &QTcpSocket::disconnected, to, [this, to] {
            QTimer::singleShot(m_hold, Qt::PreciseTimer, to, [to] { to->disconnectFromHost(); });
        });
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr; // lives in m_thread
    quint16 m_port = 0;
    quint16 m_target;
    std::chrono::milliseconds m_hold;
};
