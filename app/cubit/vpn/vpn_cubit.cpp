/*
 * Drives the VPN tunnel for the UI: connecting fetches a profile, starts the native tunnel, then
 * proves traffic with delay probes before reporting connected and handing health-watching to the
 * keeper. Starts, stops and delay probes run through one serial queue via _native, so they never
 * overlap; cancelling probes calls the plugin directly. A generation counter marks each attempt,
 * and a continuation that finds it moved on (a disconnect, a new connect, a drop, close) returns
 * without emitting. probe, restart and failover are recovery steps that work within the current
 * generation rather than starting a new one.
 */
#include "cubit/vpn/vpn_cubit.h"

#include "core/log_categories.h"
#include "api_exception.h"
#include "api_service.h"
#include "cubit/vpn/failover_order.h"
#include "tunnel/vless_link.h"
#include "vpn_profile.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDebug>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>

#include <optional>

namespace {

// Carries one delay answer from the queued probe to the waiter, who may have stopped waiting.
class DelayAnswer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Empty until answered; the waiter looks here before subscribing to answered, so an answer
    // that arrives before the wait begins is not lost.
    std::optional<int> delay;
    void answer(int value)
    {
        delay = value;
        Q_EMIT answered();
    }
Q_SIGNALS:
    void answered();
};

// A stop queued behind the running plugin calls; it owns what it needs, so it may outlive the
// container that asked for it.
QCoro::Task<> stopInTurn(std::shared_ptr<SerialQueue> queue, QPointer<TunnelPlugin> plugin)
{
    // Waits behind every queued plugin call; the QPointer turns the stop into nothing if the
    // plugin object is gone by the time the turn comes.
    auto turn = co_await queue->wait();
    if (!plugin)
        co_return;
    try {
        co_await plugin->stopVless();
    } catch (const std::exception &error) {
        qCDebug(lcVpn) << "VpnCubit: stop on close failed:" << error.what();
    }
}

} // namespace

QString VpnCubit::connectivityUrlFromEnvironment()
{
    const QString configured = qEnvironmentVariable("TOVRA_CONNECTIVITY_URL");
    if (!configured.isEmpty()) {
        const QUrl url(configured);
        if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty())
            return configured;
        qCWarning(lcVpn) << "VpnCubit: TOVRA_CONNECTIVITY_URL is not an http(s) address; using the default";
    }
    return QString::fromLatin1(kDefaultConnectivityUrl);
}

VpnCubit::VpnCubit(ApiService &api, TunnelPlugin &plugin, VpnVerifyLimits limits,
                   QString connectivityUrl, QObject *parent)
    : Cubit<VpnState>(VpnState{}, parent),
      m_api(api),
      m_plugin(plugin),
      m_limits(limits),
      m_connectivityUrl(std::move(connectivityUrl)),
      m_queue(std::make_shared<SerialQueue>()),
      m_keeper(*this, limits.keeper)
{
    // Plugin events feed state updates and keeper events mark reconnecting and recovery; scope and
    // blocked-state changes are passed straight on to QML.
    QObject::connect(&m_plugin, &TunnelPlugin::statusChanged, this, &VpnCubit::_onNativeStatus);
    QObject::connect(&m_keeper, &ConnectionKeeper::reconnecting, this, &VpnCubit::_onReconnecting);
    QObject::connect(&m_keeper, &ConnectionKeeper::recovered, this, &VpnCubit::_onRecovered);
    QObject::connect(&m_plugin, &TunnelPlugin::scopeChanged, this, &VpnCubit::scopeNoteChanged);
    QObject::connect(&m_plugin, &TunnelPlugin::leftBlockedChanged, this, &VpnCubit::leftBlockedChanged);
}

void VpnCubit::setKillSwitch(bool on)
{
    // Skips the plugin call and the signal when the value is already set.
    if (on == m_plugin.killSwitch())
        return;
    m_plugin.setKillSwitch(on);
    Q_EMIT killSwitchChanged();
}

void VpnCubit::setFailover(bool on)
{
    if (on == m_failover)
        return;
    m_failover = on;
    _updateFailoverAllowed();
    Q_EMIT failoverChanged();
}

void VpnCubit::_setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

QString VpnCubit::scopeNote() const
{
    // Only reduced scopes get a note; ProxyOnly and WholeDevice fall through to an empty string,
    // which shows no note.
    switch (m_plugin.scope()) {
    case TunnelScope::ProxyOnlyNoHelper:
        return tr("Only apps set to use the proxy go through the VPN: the network helper (tovra-netd) is not "
                  "installed.");
    case TunnelScope::ProxyOnlyHelperFailed:
        return tr("Only apps set to use the proxy go through the VPN: the network helper refused to route the "
                  "whole device.");
    case TunnelScope::ProxyOnlyHelperLost:
        return tr("Only apps set to use the proxy go through the VPN: the network helper stopped and could not "
                  "route the whole device again.");
    case TunnelScope::SystemProxy:
        return tr("Apps that follow the system proxy settings go through the VPN; others connect directly.");
    case TunnelScope::ProxyOnly:
    case TunnelScope::WholeDevice:
        break;
    }
    return {};
}

QString VpnCubit::genericFailure()
{
    return tr("Failed to connect. Please try again.");
}

int VpnCubit::_supersede()
{
    // Pre-increment makes every generation captured earlier stale at once, so their pending
    // continuations return at their next _current check.
    const int g = ++m_generation;
    m_keeper.stop();
    m_attemptActive = false;
    m_tunnelStarted = false;
    // With m_startRequested cleared, status events from the old tunnel are ignored until a new
    // start is requested.
    m_startRequested = false;
    // After the new generation: a probe that answers at once finds itself superseded.
    if (m_probesInFlight > 0)
        m_plugin.cancelDelayProbes();
    return g;
}

template <typename T>
QCoro::Task<T> VpnCubit::_native(std::function<QCoro::Task<T>()> operation)
{
    // The turn is handed on when this frame ends, also by a failure.
    auto turn = co_await m_queue->wait();
    // Awaits the operation and, for a non-void T, passes its result on.
    if constexpr (std::is_void_v<T>)
        co_await operation();
    else
        co_return co_await operation();
}

QCoro::Task<> VpnCubit::toggleConnection()
{
    // After close, requests are dropped.
    if (_closedOrClosing())
        co_return;
    if (state().isActive())
        co_await disconnect();
    else
        co_await _connect();
}

QCoro::Task<> VpnCubit::selectServer(VpnServer server)
{
    if (_closedOrClosing())
        co_return;
    // Read before the new selection is emitted; only a running tunnel is replaced, an idle one
    // waits for the user.
    const bool wasActive = state().isActive();
    m_pickedByHand = true;
    _updateFailoverAllowed();
    emit(state().copyWith({.selectedServer = server}));
    // The running tunnel stays until the new one replaces it: the profile request goes through it,
    // and whatever holds the device (capture, kill switch) is never lifted in between.
    if (wasActive)
        co_await _connect();
}

QCoro::Task<> VpnCubit::_connect()
{
    if (state().selectedServer.isPlaceholder()) {
        emit(state().copyWith({.error = tr("Please select a server first.")}));
        co_return;
    }
    // Whether a tunnel already runs; if this attempt fails, that old tunnel is stopped before the
    // failure is reported.
    const bool replacing = state().isActive();
    const int g = ++m_generation;
    m_keeper.stop();
    _setNotice({});
    // A fresh connection counts its time from zero; restart and failover set a base instead.
    m_sessionBase = 0;
    m_tunnelStarted = false;
    m_startRequested = false;
    m_attemptActive = true;
    emit(state().copyWith({.status = VpnStatus::connecting, .pingMs = 0}));
    const QString selectedId = state().selectedServer.idText();

    std::optional<ApiException> refused;
    bool failed = false;
    try {
        // Reads and clears the flag in one step, so the release happens once.
        if (std::exchange(m_droppedOnItsOwn, false)) {
            // A tunnel that dropped on its own still holds the kill switch; the profile request of
            // this fresh attempt must reach the service.
            std::function<QCoro::Task<>()> release = [this] { return m_plugin.stopVless(); };
            co_await _native<void>(std::move(release));
            if (!_current(g))
                co_return;
        }
        const VpnProfile profile = co_await m_api.getVpnConfig();
        if (!_current(g))
            co_return;
        std::optional<VpnConfigServer> entry;
        // The selected server is looked up by id among the profile's connectable entries; an id
        // the profile lacks ends the attempt with the no-servers message.
        for (const VpnConfigServer &candidate : profile.connectableServers()) {
            if (candidate.serverId == selectedId) {
                entry = candidate;
                break;
            }
        }
        if (!entry) {
            m_attemptActive = false;
            if (replacing) {
                const bool stillCurrent = co_await _stopAfterFailure(g);
                if (!stillCurrent)
                    co_return;
            }
            emit(state().copyWith({.status = VpnStatus::disconnected,
                                   .error = tr("No servers available to connect.")}));
            co_return;
        }
        m_entry = entry;
        // The lambda copies the entry and the generation, so the start, run whenever its queue
        // turn comes, knows which attempt it belongs to.
        std::function<QCoro::Task<>()> start = [this, g, chosen = *entry] { return _startTunnel(g, chosen); };
        co_await _native<void>(std::move(start));
    } catch (const ApiException &error) {
        refused = error;
    } catch (const std::exception &error) {
        qCDebug(lcVpn) << "VpnCubit: connect failed:" << error.what();
        failed = true;
    } catch (...) {
        qCDebug(lcVpn) << "VpnCubit: connect failed";
        failed = true;
    }

    // A superseded attempt reports nothing; whichever action replaced it owns the state now.
    if (!_current(g))
        co_return;
    if (refused) {
        m_attemptActive = false;
        if (replacing) {
            const bool stillCurrent = co_await _stopAfterFailure(g);
            if (!stillCurrent)
                co_return;
        }
        // A 409 with code DEVICE_LIMIT sets deviceLimitReached with no error text; a 403 sets
        // needsPlan with a fixed text; any other refusal, for example a 409 with another code,
        // shows the service's message.
        const bool deviceLimit = refused->statusCode == 409 && refused->code == u"DEVICE_LIMIT";
        const bool noPlan = refused->statusCode == 403;
        std::optional<QString> message;
        if (noPlan)
            message = tr("No VPN access — get an active plan.");
        else if (!deviceLimit)
            message = refused->message;
        emit(state().copyWith({.status = VpnStatus::disconnected, .error = message,
                               .needsPlan = noPlan, .deviceLimitReached = deviceLimit}));
        co_return;
    }
    if (failed) {
        // Unlike a refusal, an unexpected failure always stops the tunnel, since the start may
        // have got part way.
        const bool stillCurrent = co_await _stopAfterFailure(g);
        if (stillCurrent)
            emit(state().copyWith({.error = genericFailure()}));
        co_return;
    }
    // Verification only follows a start that finished in this generation; a permission denial
    // leaves m_tunnelStarted false.
    if (m_tunnelStarted)
        _verifyTunnel(g); // runs on by itself and reports through the state
}

QCoro::Task<bool> VpnCubit::_stopAfterFailure(int g)
{
    co_await disconnect();
    // disconnect bumps the generation exactly once, so g + 1 means nothing else started meanwhile:
    // with g = 5 the stop makes 6, and a connect by the user in between would make 7, giving
    // false.
    co_return !_closedOrClosing() && m_generation == g + 1; // nothing else came in meanwhile
}

QCoro::Task<> VpnCubit::_initialize()
{
    // m_initialized is set only after initializeVless returns, so a failed initialization is tried
    // again on the next start.
    if (m_initialized)
        co_return;
    TunnelInitOptions options;
    options.providerBundleIdentifier = QString::fromLatin1(kBundleIdentifier);
    options.groupIdentifier = QStringLiteral("group.") + options.providerBundleIdentifier;
    co_await m_plugin.initializeVless(options);
    m_initialized = true;
}

QCoro::Task<> VpnCubit::_startTunnel(int g, VpnConfigServer entry)
{
    if (!_current(g))
        co_return;
    co_await _initialize();
    if (!_current(g))
        co_return;
    const bool granted = co_await m_plugin.requestPermission();
    if (!_current(g))
        co_return;
    // Nothing was started, so nothing is stopped; m_startRequested is still false, so plugin
    // events stay ignored.
    if (!granted) {
        m_attemptActive = false;
        emit(state().copyWith({.status = VpnStatus::disconnected,
                               .error = tr("VPN permission was not granted.")}));
        co_return;
    }
    TunnelStartOptions options;
    options.remark = entry.name;
    options.config = vlessLinkToConfig(entry.link);
    options.disconnectButtonName = tr("Disconnect");
    // Set before the start so the plugin's Connected events during it are handled, shown as
    // connecting until a probe proves traffic.
    m_startRequested = true;
    co_await m_plugin.startVless(options);
    // A start that finished after being superseded is not counted.
    if (_current(g))
        m_tunnelStarted = true;
}

QCoro::Task<int> VpnCubit::_askDelay(int g, QString url)
{
    if (!_current(g))
        co_return -2; // superseded while it waited for its turn
    // The count lets _supersede, probe and cancelProbes cancel only when a plugin probe runs; the
    // guard lowers it even when the probe throws.
    ++m_probesInFlight;
    const auto done = qScopeGuard([this] { --m_probesInFlight; });
    co_return co_await m_plugin.getConnectedServerDelay(url);
}

QCoro::Task<int> VpnCubit::_probeDelay(int g, std::chrono::milliseconds timeout)
{
    // The probe keeps its place in the queue even when the waiter gives up on it.
    QPointer<DelayAnswer> answer = new DelayAnswer(this);
    [](QPointer<DelayAnswer> answer, VpnCubit *self, int g, QString url) -> QCoro::Task<> {
        int delay = -2;
        try {
            std::function<QCoro::Task<int>()> probe = [self, g, url] { return self->_askDelay(g, url); };
            delay = co_await self->_native<int>(std::move(probe));
        } catch (const std::exception &error) {
            qCDebug(lcVpn) << "VpnCubit: delay probe failed:" << error.what();
        }
        if (answer)
            answer->answer(delay);
    }(answer, this, g, m_connectivityUrl);
    // The probe may have answered already, in which case there is no wait; a timeout leaves delay
    // empty and yields -2.
    if (!answer->delay)
        co_await qCoro(answer.data(), &DelayAnswer::answered, timeout);
    const int delay = answer && answer->delay ? *answer->delay : -2;
    delete answer.data();
    co_return delay;
}

QCoro::Task<> VpnCubit::_verifyTunnel(int g)
{
    // Up to attempts probes, with a pause before each but the first; any non-negative delay proves
    // traffic and ends the loop.
    for (int attempt = 0; attempt < m_limits.attempts; ++attempt) {
        if (attempt > 0)
            co_await QCoro::sleepFor(m_limits.pause);
        if (!_current(g) || !m_tunnelStarted)
            co_return;
        const int delay = co_await _probeDelay(g, m_limits.probeTimeout);
        if (!_current(g) || !m_tunnelStarted)
            co_return;
        if (delay >= 0) {
            m_attemptActive = false;
            emit(state().copyWith({.status = VpnStatus::connected, .pingMs = delay}));
            // The proven server becomes the start of later failover rounds, and from here the
            // keeper watches the tunnel's health.
            m_failoverOrigin = state().selectedServer;
            m_keeper.start();
            co_return;
        }
    }
    if (!_current(g))
        co_return;
    // No probe succeeded: the tunnel is stopped, and the error is shown only if nothing superseded
    // it meanwhile.
    const bool stillCurrent = co_await _stopAfterFailure(g);
    if (stillCurrent)
        emit(state().copyWith({.error = tr("Connected to the server, but no internet traffic got through. Try another server.")}));
}

QCoro::Task<> VpnCubit::disconnect()
{
    // The user sees the stop begin at once: it does not wait behind a probe of the attempt it ends.
    const int g = _supersede();
    // This stop releases whatever a dropped tunnel still held, so the next connect need not
    // release it first.
    m_droppedOnItsOwn = false;
    _setNotice({});
    bool failed = false;
    try {
        std::function<QCoro::Task<>()> stop = [this] { return m_plugin.stopVless(); };
        co_await _native<void>(std::move(stop));
    } catch (const std::exception &error) {
        qCDebug(lcVpn) << "VpnCubit: stop failed:" << error.what();
        failed = true;
    }
    if (!_current(g))
        co_return;
    // A failed stop leaves the status as it was and only adds the error text.
    if (failed)
        emit(state().copyWith({.error = genericFailure()}));
    else
        emit(state().copyWith({.status = VpnStatus::disconnected, .connectedSeconds = 0,
                               .uploadSpeedBps = 0, .downloadSpeedBps = 0, .pingMs = 0}));
}

void VpnCubit::syncWithServerList(const QList<VpnServer> &servers)
{
    if (_closedOrClosing())
        return;
    // The catalogue is kept even while active, for failover; the selection is only re-matched when
    // idle.
    m_catalogue = servers;
    if (state().isActive())
        return;
    VpnServer next = VpnServer::placeholder();
    // The selection is re-matched by id, so it takes the new list's copy of the server; a
    // placeholder or an id missing from the list gives a placeholder.
    if (const auto &id = state().selectedServer.id()) {
        for (const VpnServer &server : servers) {
            if (server.id() == id) {
                next = server;
                break;
            }
        }
    }
    m_pickedByHand = false;
    _updateFailoverAllowed();
    emit(state().copyWith({.selectedServer = next}));
}

void VpnCubit::close()
{
    if (_closedOrClosing())
        return;
    // Set first so every guard, including those in callbacks fired by the steps below, sees the
    // cubit as closing.
    m_closing = true;
    _supersede();
    // Started and not awaited; it holds its own share of the queue, so the stop still runs in turn
    // after this cubit is gone.
    stopInTurn(m_queue, QPointer<TunnelPlugin>(&m_plugin));
    // Every continuation is silenced by now, so nothing could be emitted after the stop anyway.
    Cubit::close();
}

void VpnCubit::_onNativeStatus(const TunnelStatus &event)
{
    if (_closedOrClosing() || !m_startRequested)
        return; // chatter before a start, after a user disconnect or a refused permission
    // Once proven, the keeper reads the tunnel's health from its events and answers a drop.
    const bool kept = m_keeper.isActive();
    if (kept)
        m_keeper.onStatus(event);
    switch (event.state) {
    case TunnelState::Connected: {
        // Until verification ends, Connected events show connecting, so the UI never shows
        // connected before a probe got through.
        const bool proven = !m_attemptActive && m_tunnelStarted;
        const VpnStatus status = proven ? state().status : VpnStatus::connecting;
        const bool running = status == VpnStatus::connected || status == VpnStatus::reconnecting;
        // Time counts only while connected or reconnecting: with a base of 120 seconds kept by a
        // restart and 30 reported by the fresh core, 150 is shown.
        const qint64 seconds = running ? m_sessionBase + event.durationSeconds : 0;
        emit(state().copyWith({.status = status, .connectedSeconds = seconds,
                               .uploadSpeedBps = event.uploadSpeed, .downloadSpeedBps = event.downloadSpeed}));
        break;
    }
    case TunnelState::Reconnecting:
        // A tunnel that brings itself back says so.
        if (kept || (!m_attemptActive && m_tunnelStarted))
            emit(state().copyWith({.status = VpnStatus::reconnecting, .uploadSpeedBps = 0, .downloadSpeedBps = 0}));
        break;
    case TunnelState::Disconnected: {
        // While the keeper runs, a drop is its to handle; only the speeds are zeroed.
        if (kept) {
            emit(state().copyWith({.uploadSpeedBps = 0, .downloadSpeedBps = 0}));
            return;
        }
        // Events from a start still in progress do not count as a drop.
        if (!m_tunnelStarted)
            return;
        const bool wasAttempt = m_attemptActive;
        // A drop on its own ends the generation and sets m_droppedOnItsOwn, so the next connect
        // stops the tunnel first; an error is shown only if the drop came during the attempt.
        _supersede();
        m_droppedOnItsOwn = true;
        emit(state().copyWith({.status = VpnStatus::disconnected, .connectedSeconds = 0,
                               .uploadSpeedBps = 0, .downloadSpeedBps = 0, .pingMs = 0,
                               .error = wasAttempt ? std::optional(genericFailure()) : std::nullopt}));
        break;
    }
    case TunnelState::Connecting:
    case TunnelState::Disconnecting:
    case TunnelState::Unrecognized:
        break;
    }
}

void VpnCubit::_onReconnecting()
{
    if (_closedOrClosing())
        return;
    // The origin is recorded only on entering reconnecting, so repeated reconnecting events keep
    // the round starting at the server that first failed.
    if (state().status != VpnStatus::reconnecting)
        m_failoverOrigin = state().selectedServer;
    emit(state().copyWith({.status = VpnStatus::reconnecting, .uploadSpeedBps = 0, .downloadSpeedBps = 0,
                           .pingMs = 0}));
}

void VpnCubit::_onRecovered(int delayMs)
{
    if (_closedOrClosing())
        return;
    emit(state().copyWith({.status = VpnStatus::connected, .pingMs = delayMs}));
}

QCoro::Task<int> VpnCubit::probe()
{
    // Uses the current generation without starting a new one; while reconnecting it waits by the
    // reconnect timeout instead of the usual one.
    const int g = m_generation;
    const auto timeout = state().status == VpnStatus::reconnecting ? m_limits.reconnectProbeTimeout
                                                                   : m_limits.probeTimeout;
    const int delay = co_await _probeDelay(g, timeout);
    // A probe given up on must not hold the queue for the next step.
    if (delay < 0 && m_probesInFlight > 0)
        m_plugin.cancelDelayProbes();
    co_return delay;
}

void VpnCubit::cancelProbes()
{
    if (m_probesInFlight > 0)
        m_plugin.cancelDelayProbes();
}

QCoro::Task<std::optional<VpnConfigServer>> VpnCubit::_fetchEntry(QString serverId)
{
    // Fetches a fresh profile on each call; nothing when the server is no longer connectable.
    const VpnProfile profile = co_await m_api.getVpnConfig();
    for (const VpnConfigServer &candidate : profile.connectableServers()) {
        if (candidate.serverId == serverId)
            co_return candidate;
    }
    co_return std::nullopt;
}

QCoro::Task<void> VpnCubit::restart(bool renewProfile)
{
    const int g = m_generation;
    // The cached entry is reused unless a renewal is asked for or none exists yet.
    if (renewProfile || !m_entry) {
        const std::optional<VpnConfigServer> entry = co_await _fetchEntry(state().selectedServer.idText());
        if (!_current(g))
            co_return;
        // The failure goes to the caller as an exception.
        if (!entry)
            throw TunnelError("The profile no longer offers the selected server");
        m_entry = entry;
    }
    // Started over the running one, if any: capture and kill switch stay in place across it. A
    // fresh core counts its time from zero; the session keeps what it had.
    m_sessionBase = state().connectedSeconds;
    std::function<QCoro::Task<>()> start = [this, g, chosen = *m_entry] { return _startTunnel(g, chosen); };
    co_await _native<void>(std::move(start));
}

QCoro::Task<bool> VpnCubit::failover()
{
    const int g = m_generation;
    const VpnServer from = state().selectedServer;
    // Nothing when the round holds no server but the origin.
    const std::optional<VpnServer> next = nextFailoverServer(m_failoverOrigin, from, m_catalogue, m_rankServers);
    if (!next)
        co_return false;
    const std::optional<VpnConfigServer> entry = co_await _fetchEntry(next->idText());
    if (!_current(g) || !entry)
        co_return false;
    qCInfo(lcVpn).noquote() << "VpnCubit: failing over from" << from.label() << "to" << next->label();
    m_entry = entry;
    // The new server is selected and the notice set before the start, which keeps the session time
    // through the base.
    emit(state().copyWith({.selectedServer = *next}));
    _setNotice(tr("%1 did not answer, so you were moved to %2.").arg(from.label(), next->label()));
    m_sessionBase = state().connectedSeconds;
    std::function<QCoro::Task<>()> start = [this, g, chosen = *entry] { return _startTunnel(g, chosen); };
    co_await _native<void>(std::move(start));
    // False when something superseded this step while the start waited or ran.
    co_return _current(g);
}

#include "vpn_cubit.moc"
