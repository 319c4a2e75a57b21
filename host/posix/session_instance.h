#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

// One client per login session. The first start listens on a local socket in the user's private
// run-time directory; a later start asks it to bring its window forward, then ends. A socket left
// behind by a crashed instance answers nobody and is replaced.
//
// Protocol: the later start sends "activate\n"; the first answers "shown\n" once its window is
// in front, or "pending\n" while it is still starting (it shows the window on its first frame).
class SessionInstance : public QObject
{
    Q_OBJECT
public:
    // How long a later start waits for the first instance to take its call and to answer.
    static constexpr std::chrono::milliseconds kActivationTimeout{3000};
    // How long a start waits for its turn to decide whether it is the first; each start holds the
    // turn for a connection attempt only.
    static constexpr std::chrono::milliseconds kLockTimeout{10000};

    enum class Claim { Primary, Duplicate, Failed };

    explicit SessionInstance(QString socketPath = defaultSocketPath(),
                             std::chrono::milliseconds activationTimeout = kActivationTimeout,
                             std::chrono::milliseconds lockTimeout = kLockTimeout,
                             QObject *parent = nullptr);

    // "tovra-vpn-<session>.socket" in the private run-time directory; empty when there is none.
    static QString defaultSocketPath();

    const QString &socketPath() const { return m_socketPath; }

    // Primary: this process is the session's instance and now listens. Duplicate: another
    // instance runs and was asked to come forward. Failed: neither could be established.
    Claim claim();

    // Brings the window forward; true when it is now shown.
    void setActivationHandler(std::function<bool()> handler) { m_activate = std::move(handler); }

private:
    enum class Peer { None, Connected, Busy };

    Peer reachRunningInstance(QLocalSocket &socket) const;
    void askToComeForward(QLocalSocket &socket) const;
    void serve(QLocalSocket *peer);

    QString m_socketPath;
    std::chrono::milliseconds m_activationTimeout;
    std::chrono::milliseconds m_lockTimeout;
    QLocalServer m_server;
    std::function<bool()> m_activate;
};
