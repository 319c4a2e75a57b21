#pragma once

// Test fixture: a TCP relay on loopback that holds every piece it reads, in either direction, for
// a fixed time before passing it on: a server that far away.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>

class DelayingProxy : public QObject
{
public:
    DelayingProxy(quint16 target, std::chrono::milliseconds hold) : m_target(target), m_hold(hold)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                auto *upstream = new QTcpSocket(client);
                relay(client, upstream);
                relay(upstream, client);
                upstream->connectToHost(QHostAddress::LocalHost, m_target);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    ~DelayingProxy() override
    {
        // Nothing relayed may land in a socket that is going.
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnect();
    }

    quint16 port() const { return m_server.serverPort(); }

private:
    void relay(QTcpSocket *from, QTcpSocket *to)
    {
        connect(from, &QTcpSocket::readyRead, to, [this, from, to] {
            const QByteArray piece = from->readAll();
            QTimer::singleShot(m_hold, Qt::PreciseTimer, to, [to, piece] { to->write(piece); });
        });
        connect(from, &QTcpSocket::disconnected, to, [this, to] {
            QTimer::singleShot(m_hold, Qt::PreciseTimer, to, [to] { to->disconnectFromHost(); });
        });
    }

    QTcpServer m_server;
    quint16 m_target;
    std::chrono::milliseconds m_hold;
};
