#pragma once

#include "core/serial_queue.h"
#include "netd_protocol.h"

#include <QJsonObject>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>

// What the helper holds, as its last answer said.
struct NetdState
{
    bool capture = false;
    bool killSwitch = false;
};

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

    QCoro::Task<NetdState> captureOn(quint16 redirectPort, quint16 dnsPort, quint32 mark, QList<NetdServer> servers);
    QCoro::Task<NetdState> captureOff();
    QCoro::Task<NetdState> killSwitchOn(quint32 mark, QList<NetdServer> servers);
    QCoro::Task<NetdState> killSwitchOff();

Q_SIGNALS:
    // The connection to the helper ended (the helper stopped or restarted, or a request timed out
    // and the connection was given up): whatever capture it held for us is gone.
    void connectionClosed();
    // An answer told what the helper holds now.
    void stateReported(NetdState state);

private:
    QCoro::Task<NetdState> send(QJsonObject request);
    QCoro::Task<void> connectOnce();
    // Gives the connection up, so that an answer still on its way is never read as the answer to
    // a later request.
    [[noreturn]] void giveUp(const QString &why);

    QString m_socketPath;
    std::chrono::milliseconds m_timeout;
    QLocalSocket m_socket;
    SerialQueue m_queue;
};
