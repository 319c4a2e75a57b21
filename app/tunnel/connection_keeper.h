#pragma once

#include "tunnel/tunnel_status.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <vector>

// Every figure of the keeper; tests shorten them.
struct KeeperLimits
{
    std::chrono::milliseconds stallAfter{5'000};     // traffic sent with nothing received
    std::chrono::milliseconds silenceAfter{60'000};  // nothing received at all
    int failedProbesForDead = 2;                     // in a row, while watching
    std::chrono::milliseconds healthProbeGap{1'000}; // between the probes of one health check
    std::chrono::milliseconds fastProbeEvery{1'000}; // while reconnecting, for the first fastProbeFor
    std::chrono::milliseconds fastProbeFor{30'000};
    std::chrono::milliseconds slowProbeEvery{10'000}; // the gap grows up to this afterwards
    std::vector<std::chrono::milliseconds> restartBackOff{std::chrono::seconds(1), std::chrono::seconds(2),
                                                          std::chrono::seconds(4), std::chrono::seconds(8),
                                                          std::chrono::seconds(16), std::chrono::seconds(30)};
    std::chrono::milliseconds steadyAfter{60'000};   // a connection this long resets the back-off
    int attemptsPerServer = 3;                       // failed attempts before trying another server
};

// What the keeper asks of whoever owns the tunnel. Each call may throw; the keeper treats a
// failure like a refusal.
class KeeperActions
{
public:
    virtual ~KeeperActions() = default;
    // Milliseconds for one small request through the tunnel; negative when nothing came back.
    virtual QCoro::Task<int> probe() = 0;
    // Ends probes in flight at once (they answer negative).
    virtual void cancelProbes() = 0;
    // Starts the tunnel again on the same server, with the same local proxy address; with
    // renewProfile, with a profile asked for afresh. Throws when the start is refused.
    virtual QCoro::Task<void> restart(bool renewProfile) = 0;
    // Starts the tunnel on another server; false when there is none to move to.
    virtual QCoro::Task<bool> failover() = 0;
};

// Why the tunnel is being brought back.
enum class KeeperCause { TunnelDead, CoreDied, NetworkChanged, Resumed, NetworkLost };

// Keeps a proven tunnel up. While watching it reads the traffic totals of the tunnel's status
// events: traffic sent with nothing received for a while, or a long silence, leads to a probe;
// while traffic flows nothing is sent. Failed probes in a row, a core that ended on its own, a
// changed network or a resume lead to reconnecting: probes at a short gap that grows, a dead core
// restarted with back-off, another server after repeated failures, and the first passing probe
// ends it. Waits are never a retry loop against a network that is down.
//
// Every coroutine checks, after each await, that the keeper still exists and that no newer turn
// (stop, network change) replaced it.
class ConnectionKeeper : public QObject
{
    Q_OBJECT
public:
    enum class Phase { Idle, Watching, Reconnecting };
    Q_ENUM(Phase)

    explicit ConnectionKeeper(KeeperActions &actions, KeeperLimits limits = {}, QObject *parent = nullptr);

    // The tunnel was just proven: watch it (also ends a reconnect that the owner resolved itself).
    void start();
    // Ends watching and reconnecting at once; what is in flight finds itself superseded.
    void stop();
    // A status event of the tunnel (the owner filters out its own starts and stops).
    void onStatus(const TunnelStatus &status);

    // The default route appeared or changed / the machine woke: reconnect at once when active.
    void networkChanged();
    void resumed();
    // While false nothing is tried; on true a reconnect continues at once.
    void setNetworkAvailable(bool available);
    bool networkAvailable() const { return m_networkAvailable; }

    // Whether another server may be tried after repeated failures.
    void setFailoverAllowed(bool allowed) { m_failoverAllowed = allowed; }

    Phase phase() const { return m_phase; }
    bool isActive() const { return m_phase != Phase::Idle; }
    // Set while the keeper itself restarts the tunnel: its start and stop events are its own.
    bool isRestarting() const { return m_ownStarts > 0; }

Q_SIGNALS:
    void reconnecting(KeeperCause cause);
    // Traffic flows again; the delay of the probe that proved it.
    void recovered(int delayMs);
    // A restart put a fresh tunnel in place (its own counters start from zero).
    void restarted();

private:
    // Starts a new turn; every coroutine of an earlier one ends at its next step.
    int nextTurn() { return ++m_turn; }
    bool current(int turn) const { return m_turn == turn; }
    void enterReconnecting(KeeperCause cause, bool restartNow);
    void armSilence();
    void onWatchTimeout();
    std::chrono::milliseconds nextBackOff();
    // Counts a start of the keeper's own while the returned guard lives.
    auto ownStart()
    {
        ++m_ownStarts;
        return qScopeGuard([self = QPointer<ConnectionKeeper>(this)] {
            if (self)
                --self->m_ownStarts;
        });
    }

    static QCoro::Task<> healthCheck(QPointer<ConnectionKeeper> self, int turn);
    static QCoro::Task<> reconnect(QPointer<ConnectionKeeper> self, int turn, bool restartNow);

    KeeperActions &m_actions;
    KeeperLimits m_limits;
    Phase m_phase = Phase::Idle;
    int m_turn = 0;
    bool m_networkAvailable = true;
    bool m_failoverAllowed = true;
    bool m_checking = false;     // a health check runs
    int m_ownStarts = 0;         // restarts and failovers in flight, also of superseded turns
    bool m_needRestart = false;  // the core is gone
    bool m_renewProfile = false; // the last restart was refused
    std::size_t m_backOffStep = 0;
    QElapsedTimer m_connectedFor;
    // The traffic totals last seen; negative before the first event of a run.
    qint64 m_lastUp = -1;
    qint64 m_lastDown = -1;
    QTimer m_stall;
    QTimer m_silence;
};
