/*
 * Keeps a proven tunnel up by moving between the Idle, Watching and Reconnecting phases. While
 * watching, onStatus compares each status's traffic totals with the last ones seen and arms two
 * single-shot timers. Either timer firing runs healthCheck, and enough failed probes in a row lead
 * to enterReconnecting. A dead core, a network change or a resume also lead there.
 * enterReconnecting starts a new turn and launches the reconnect coroutine, which restarts the
 * core with back-off, fails over after repeated failures and returns to watching on the first
 * passing probe. Both coroutines hold a QPointer and the turn they began in, and end at their next
 * step once either is stale.
 */
#include "tunnel/connection_keeper.h"

#include "core/log_categories.h"

#include <QDebug>

#include <QCoroTimer>

#include <algorithm>

using namespace std::chrono;

ConnectionKeeper::ConnectionKeeper(KeeperActions &actions, KeeperLimits limits, QObject *parent)
    : QObject(parent), m_actions(actions), m_limits(std::move(limits))
{
    // nextBackOff indexes size() - 1, so the list needs at least one entry; a single one-second
    // step stands in when none was given.
    if (m_limits.restartBackOff.empty())
        m_limits.restartBackOff.push_back(seconds(1));
    m_stall.setSingleShot(true);
    m_silence.setSingleShot(true);
    // Both timers lead to the same health check.
    connect(&m_stall, &QTimer::timeout, this, &ConnectionKeeper::onWatchTimeout);
    connect(&m_silence, &QTimer::timeout, this, &ConnectionKeeper::onWatchTimeout);
}

void ConnectionKeeper::start()
{
    // The new turn makes a reconnect still running from an earlier turn end at its next step.
    nextTurn();
    m_phase = Phase::Watching;
    m_checking = false;
    m_needRestart = false;
    m_renewProfile = false;
    // With -1, the next Connected status only records a baseline and judges no traffic.
    m_lastUp = m_lastDown = -1;
    m_stall.stop();
    m_connectedFor.start();
    armSilence();
}

void ConnectionKeeper::stop()
{
    nextTurn();
    m_phase = Phase::Idle;
    m_checking = false;
    m_needRestart = false;
    m_renewProfile = false;
    m_backOffStep = 0;
    m_stall.stop();
    m_silence.stop();
}

void ConnectionKeeper::armSilence()
{
    m_silence.start(m_limits.silenceAfter);
}

void ConnectionKeeper::onStatus(const TunnelStatus &status)
{
    // Start and stop events caused by the keeper's own restart or failover are ignored while its
    // guard lives.
    if (m_phase == Phase::Idle || isRestarting())
        return;
    if (status.state == TunnelState::Disconnected) {
        // The core ended without being asked to.
        m_needRestart = true;
        // While already reconnecting, setting m_needRestart is enough: the running loop restarts
        // the core on its next pass.
        if (m_phase == Phase::Watching)
            enterReconnecting(KeeperCause::CoreDied, false);
        return;
    }
    if (status.state != TunnelState::Connected || m_phase != Phase::Watching)
        return;
    // Totals that went down mean a fresh tunnel counting from zero. Example: with the last totals
    // at 1000 up and 500 down, 1200/500 counts as sent but not received and starts the stall
    // timer, and a later 1200/600 counts as received and rearms the silence timer.
    const bool fresh = m_lastUp < 0 || status.uploadTotal < m_lastUp || status.downloadTotal < m_lastDown;
    const bool received = !fresh && status.downloadTotal > m_lastDown;
    const bool sent = !fresh && status.uploadTotal > m_lastUp;
    m_lastUp = status.uploadTotal;
    m_lastDown = status.downloadTotal;
    if (received) {
        m_stall.stop();
        armSilence();
    } else if (sent && !m_stall.isActive()) {
        m_stall.start(m_limits.stallAfter);
    }
}

void ConnectionKeeper::onWatchTimeout()
{
    // The second timer firing during a check must not start a parallel one.
    if (m_phase != Phase::Watching || m_checking)
        return;
    m_stall.stop();
    m_silence.stop();
    m_checking = true;
    healthCheck(this, m_turn);
}

QCoro::Task<> ConnectionKeeper::healthCheck(QPointer<ConnectionKeeper> self, int turn)
{
    for (int failures = 0;;) {
        int delay = -1;
        try {
            delay = co_await self->m_actions.probe();
        } catch (const std::exception &error) {
            qCDebug(lcVpn) << "ConnectionKeeper: probe failed:" << error.what();
        }
        // Between awaits, stop or enterReconnecting may have started a newer turn, or the keeper
        // may be gone.
        if (!self || !self->current(turn))
            co_return;
        if (delay >= 0) {
            self->m_checking = false;
            self->armSilence();
            co_return;
        }
        // With the default of 2, one failure, a wait of healthProbeGap and a second failure mean
        // TunnelDead.
        if (++failures >= self->m_limits.failedProbesForDead) {
            self->m_checking = false;
            qCDebug(lcVpn) << "ConnectionKeeper: the tunnel stopped answering";
            self->enterReconnecting(KeeperCause::TunnelDead, false);
            co_return;
        }
        co_await QCoro::sleepFor(self->m_limits.healthProbeGap);
        if (!self || !self->current(turn))
            co_return;
    }
}

void ConnectionKeeper::enterReconnecting(KeeperCause cause, bool restartNow)
{
    const int turn = nextTurn();
    m_stall.stop();
    m_silence.stop();
    m_checking = false;
    // The back-off only starts over when leaving a watch that lasted steadyAfter, by default 60
    // seconds.
    if (m_phase == Phase::Watching && m_connectedFor.isValid()
        && m_connectedFor.elapsed() >= m_limits.steadyAfter.count())
        m_backOffStep = 0;
    if (restartNow)
        m_needRestart = true;
    // A probe still waiting on the old path would only hold the next step up.
    m_actions.cancelProbes();
    m_phase = Phase::Reconnecting;
    Q_EMIT reconnecting(cause);
    // The emitted signal may call stop or reconnect synchronously, so turn and phase are checked
    // again. With no network, no loop starts until setNetworkAvailable(true) calls this again.
    if (m_networkAvailable && current(turn) && m_phase == Phase::Reconnecting)
        reconnect(this, turn, restartNow);
}

void ConnectionKeeper::networkChanged()
{
    if (m_phase == Phase::Idle)
        return;
    qCDebug(lcVpn) << "ConnectionKeeper: the network changed; reconnecting";
    enterReconnecting(KeeperCause::NetworkChanged, true);
}

void ConnectionKeeper::resumed()
{
    if (m_phase == Phase::Idle)
        return;
    qCDebug(lcVpn) << "ConnectionKeeper: the machine woke; reconnecting";
    enterReconnecting(KeeperCause::Resumed, true);
}

void ConnectionKeeper::setNetworkAvailable(bool available)
{
    if (available == m_networkAvailable)
        return;
    m_networkAvailable = available;
    if (m_phase == Phase::Idle)
        return;
    if (!available) {
        qCDebug(lcVpn) << "ConnectionKeeper: the network is gone; waiting for it";
        enterReconnecting(KeeperCause::NetworkLost, false); // starts no loop while unavailable
        return;
    }
    qCDebug(lcVpn) << "ConnectionKeeper: the network is back; reconnecting";
    enterReconnecting(KeeperCause::NetworkChanged, true);
}

milliseconds ConnectionKeeper::nextBackOff()
{
    // With the default six steps, calls give 1, 2, 4, 8, 16 seconds and then 30 seconds for every
    // later call.
    const std::size_t step = std::min(m_backOffStep, m_limits.restartBackOff.size() - 1);
    m_backOffStep = std::min(m_backOffStep + 1, m_limits.restartBackOff.size() - 1);
    return m_limits.restartBackOff[step];
}

QCoro::Task<> ConnectionKeeper::reconnect(QPointer<ConnectionKeeper> self, int turn, bool restartNow)
{
    const auto gone = [&self, turn] { return !self || !self->current(turn); };
    QElapsedTimer since;
    since.start();
    milliseconds gap = self->m_limits.fastProbeEvery;
    int attempts = 0; // failed, on the server in use
    for (;;) {
        bool failed = false;
        if (self->m_needRestart) {
            // restartNow skips the wait only on this loop's first restart; later ones wait the
            // back-off.
            const milliseconds wait = std::exchange(restartNow, false) ? milliseconds(0) : self->nextBackOff();
            if (wait.count() > 0) {
                co_await QCoro::sleepFor(wait);
                if (gone())
                    co_return;
            }
            const bool renew = self->m_renewProfile;
            // The guard keeps isRestarting true until the end of this block, covering the whole
            // restart.
            const auto own = self->ownStart();
            try {
                co_await self->m_actions.restart(renew);
                if (gone())
                    co_return;
                self->m_needRestart = false;
                self->m_renewProfile = false;
                Q_EMIT self->restarted();
            } catch (const std::exception &error) {
                if (gone())
                    co_return;
                qCDebug(lcVpn) << "ConnectionKeeper: restart refused:" << error.what();
                self->m_renewProfile = true; // the next try asks for a fresh profile
                failed = true;
            }
        }
        if (!failed) {
            int delay = -1;
            try {
                delay = co_await self->m_actions.probe();
            } catch (const std::exception &error) {
                qCDebug(lcVpn) << "ConnectionKeeper: probe failed:" << error.what();
            }
            if (gone())
                co_return;
            // A probe that passes while the core still needs a restart does not end reconnecting.
            if (delay >= 0 && !self->m_needRestart) {
                self->m_phase = Phase::Watching;
                // A new turn, so nothing left from the reconnect turn runs on into watching.
                self->nextTurn();
                self->m_lastUp = self->m_lastDown = -1;
                self->m_connectedFor.start();
                self->armSilence();
                Q_EMIT self->recovered(delay);
                co_return;
            }
            failed = true;
        }
        // The attempt count resets even when failover finds no server, so the next failover is
        // attemptsPerServer attempts later.
        if (++attempts >= self->m_limits.attemptsPerServer && self->m_failoverAllowed) {
            attempts = 0;
            bool moved = false;
            {
                const auto own = self->ownStart();
                try {
                    moved = co_await self->m_actions.failover();
                } catch (const std::exception &error) {
                    qCDebug(lcVpn) << "ConnectionKeeper: failover failed:" << error.what();
                }
            }
            if (gone())
                co_return;
            if (moved) {
                self->m_needRestart = false;
                self->m_renewProfile = false;
                self->m_backOffStep = 0;
                Q_EMIT self->restarted();
                continue; // probe the new server at once
            }
        }
        // While a restart is pending, the loop skips the probe gap and goes straight to the next
        // restart.
        if (self->m_needRestart)
            continue; // the back-off is the wait
        // With the defaults, probes go every second for the first 30 seconds, then at 2, 4 and 8
        // seconds, and then every 10 seconds.
        gap = since.elapsed() < self->m_limits.fastProbeFor.count()
                  ? self->m_limits.fastProbeEvery
                  : std::min(self->m_limits.slowProbeEvery, std::max(gap * 2, self->m_limits.fastProbeEvery));
        co_await QCoro::sleepFor(gap);
        if (gone())
            co_return;
    }
}
