#pragma once

#include "core/serial_queue.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>

// The client's side of tovra-netd (netd/netd_protocol.h). One connection, kept open: the helper
// ends a capture when the connection that asked for it closes, so a client that dies takes its
// capture with it. Requests go one at a time, in the order they were made. Every failure is
// thrown as TunnelError.
class NetdClient : public QObject
{
    Q_OBJECT
public:
    // TOVRA_NETD_SOCKET when set, else the helper's standard socket.
    static QString socketPathFromEnvironment();

    explicit NetdClient(QString socketPath = socketPathFromEnvironment(),
                        std::chrono::milliseconds timeout = std::chrono::seconds(5), QObject *parent = nullptr);

    // Whether the helper is installed (its socket exists).
    bool isInstalled() const;

    QCoro::Task<void> captureOn(quint16 redirectPort, quint16 dnsPort, quint32 mark, QList<QHostAddress> servers);
    QCoro::Task<void> captureOff();
    QCoro::Task<void> killSwitchOn(quint32 mark, QList<QHostAddress> servers);
    QCoro::Task<void> killSwitchOff();

private:
    QCoro::Task<void> send(QJsonObject request);
    QCoro::Task<void> connectOnce();

    QString m_socketPath;
    std::chrono::milliseconds m_timeout;
    QLocalSocket m_socket;
    SerialQueue m_queue;
};
