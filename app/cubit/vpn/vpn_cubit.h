#pragma once

#include "core/cubit.h"
#include "core/serial_queue.h"
#include "cubit/vpn/failover_order.h"
#include "cubit/vpn/vpn_state.h"
#include "server_model.h"
#include "tunnel/connection_keeper.h"
#include "tunnel/tunnel_plugin.h"
#include "vpn_profile.h"

#include <QCoroTask>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class ApiService;

// How a freshly started tunnel is proven: a number of delay probes, a pause between them, and a
// time limit for each. Tests shorten them.
struct VpnVerifyLimits
{
    int attempts = 3;
    std::chrono::milliseconds pause{2'000};
    std::chrono::milliseconds probeTimeout{12'000};
    // Once connected: watching the tunnel and bringing it back.
    KeeperLimits keeper;
    // One probe while reconnecting: short, so that a server that came back is seen at once.
    std::chrono::milliseconds reconnectProbeTimeout{3'000};
};

// Owns the tunnel: connects to the selected server (fetching the account's VPN profile, starting
// the tunnel and proving that traffic flows), disconnects, switches servers, and folds the
// tunnel's own status events into one VpnState. Any action may arrive while an earlier one still
// waits; a generation counter lets the latest win and silences the continuations of the others.
// Plugin calls never overlap: they go through one queue, which a failed call does not block.
// Once a connection is proven, a ConnectionKeeper watches it and brings it back (reconnecting,
// restarts, failover); this container carries out what the keeper asks.
class VpnCubit : public Cubit<VpnState>, private KeeperActions
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(VpnStatusNs::VpnStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(VpnServer selectedServer READ selectedServer NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)
    Q_PROPERTY(qint64 connectedSeconds READ connectedSeconds NOTIFY stateChanged)
    Q_PROPERTY(QString elapsed READ elapsed NOTIFY stateChanged)
    Q_PROPERTY(int pingMs READ pingMs NOTIFY stateChanged)
    Q_PROPERTY(qint64 uploadSpeedBps READ uploadSpeedBps NOTIFY stateChanged)
    Q_PROPERTY(qint64 downloadSpeedBps READ downloadSpeedBps NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool needsPlan READ needsPlan NOTIFY stateChanged)
    Q_PROPERTY(bool deviceLimitReached READ deviceLimitReached NOTIFY stateChanged)
    // Set when a connection asked for the whole device gets less (empty otherwise).
    Q_PROPERTY(QString scopeNote READ scopeNote NOTIFY scopeNoteChanged)
    // The kill switch preference (see TunnelPlugin::setKillSwitch); the root keeps it.
    Q_PROPERTY(bool killSwitch READ killSwitch WRITE setKillSwitch NOTIFY killSwitchChanged)
    // Whether a server picked by hand may be swapped for another when it stays dead (one picked
    // for the user always may). The root keeps the preference.
    Q_PROPERTY(bool failover READ failoverEnabled WRITE setFailover NOTIFY failoverChanged)
    // A kill switch left by a client that did not stop still blocks the device (until a connect
    // or a disconnect).
    Q_PROPERTY(bool leftBlocked READ leftBlocked NOTIFY leftBlockedChanged)
    // What the client did on its own (moved to another server); empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    // Where the delay probe goes: TOVRA_CONNECTIVITY_URL when it is an http(s) address, else the
    // public production endpoint.
    static QString connectivityUrlFromEnvironment();
    static constexpr const char *kDefaultConnectivityUrl = "https://www.gstatic.com/generate_204";
    static constexpr const char *kBundleIdentifier = "mn.tovra.vpn";

    VpnCubit(ApiService &api, TunnelPlugin &plugin, VpnVerifyLimits limits = {},
             QString connectivityUrl = connectivityUrlFromEnvironment(), QObject *parent = nullptr);

    VpnStatus status() const { return state().status; }
    VpnServer selectedServer() const { return state().selectedServer; }
    bool hasSelection() const { return !state().selectedServer.isPlaceholder(); }
    qint64 connectedSeconds() const { return state().connectedSeconds; }
    QString elapsed() const { return state().elapsedFormatted(); }
    int pingMs() const { return state().pingMs; }
    qint64 uploadSpeedBps() const { return state().uploadSpeedBps; }
    qint64 downloadSpeedBps() const { return state().downloadSpeedBps; }
    QString message() const { return state().error.value_or(QString()); }
    bool needsPlan() const { return state().needsPlan; }
    bool deviceLimitReached() const { return state().deviceLimitReached; }
    QString scopeNote() const;
    bool killSwitch() const { return m_plugin.killSwitch(); }
    void setKillSwitch(bool on);
    bool failoverEnabled() const { return m_failover; }
    void setFailover(bool on);
    // How failover orders the servers it may move to (the measured delays, where there are some).
    void setServerRanking(ServerRanking rank) { m_rankServers = std::move(rank); }
    QString notice() const { return m_notice; }
    bool leftBlocked() const { return m_plugin.leftBlocked(); }

    // What the network and power watchers report: a default route appeared or changed, the
    // machine woke (both reconnect at once while active), the network went or came back (while
    // it is gone nothing is tried).
    void networkChanged() { m_keeper.networkChanged(); }
    void resumed() { m_keeper.resumed(); }
    void setNetworkAvailable(bool available) { m_keeper.setNetworkAvailable(available); }

    // Each completes when its work is done (a connect: once the tunnel was started; its proof
    // runs on and reports through the state).
    QCoro::Task<> selectServer(VpnServer server);
    QCoro::Task<> toggleConnection();
    QCoro::Task<> disconnect();
    // Re-selects the chosen server from a freshly loaded catalogue (never while a connection is
    // up or being made).
    void syncWithServerList(const QList<VpnServer> &servers);
    // Stops the tunnel (in the plugin queue's turn) and closes the container.
    void close() override;

    // The same operations for QML, which cannot await a coroutine.
    Q_INVOKABLE void requestToggle() { toggleConnection(); }
    Q_INVOKABLE void requestSelect(const VpnServer &server) { selectServer(server); }
    Q_INVOKABLE void requestDisconnect() { disconnect(); }

    // Status events of the tunnel; public for the tests that drive them.
    void _onNativeStatus(const TunnelStatus &event);

Q_SIGNALS:
    void scopeNoteChanged();
    void killSwitchChanged();
    void failoverChanged();
    void noticeChanged();
    void leftBlockedChanged();

private:
    bool _current(int generation) const { return !isClosed() && !m_closing && m_generation == generation; }
    bool _closedOrClosing() const { return isClosed() || m_closing; }
    // Starts a new generation that silences every running attempt and verification, and ends a
    // delay probe in flight at once, so that what comes next need not queue behind it. Returns
    // the new generation.
    int _supersede();

    QCoro::Task<> _connect();
    QCoro::Task<> _startTunnel(int generation, VpnConfigServer entry);
    // Stops the tunnel once attempt `generation` failed; true when no newer action came in meanwhile.
    QCoro::Task<bool> _stopAfterFailure(int generation);
    QCoro::Task<> _initialize();
    QCoro::Task<> _verifyTunnel(int generation);
    QCoro::Task<int> _probeDelay(int generation, std::chrono::milliseconds timeout);
    QCoro::Task<int> _askDelay(int generation, QString url);
    // Runs one plugin operation in its turn; its result or failure goes to the caller only.
    // Callers name the operation before awaiting: gcc 12 destroys a lambda temporary inside a
    // co_await expression twice.
    template <typename T>
    QCoro::Task<T> _native(std::function<QCoro::Task<T>()> operation);

    static QString genericFailure();

    // What the keeper asks for.
    QCoro::Task<int> probe() override;
    void cancelProbes() override;
    QCoro::Task<void> restart(bool renewProfile) override;
    QCoro::Task<bool> failover() override;
    // The profile entry of the selected server in a freshly fetched profile; nothing when absent.
    QCoro::Task<std::optional<VpnConfigServer>> _fetchEntry(QString serverId);
    void _onReconnecting();
    void _onRecovered(int delayMs);
    void _setNotice(const QString &notice);
    void _updateFailoverAllowed() { m_keeper.setFailoverAllowed(m_failover || !m_pickedByHand); }

    ApiService &m_api;
    TunnelPlugin &m_plugin;
    VpnVerifyLimits m_limits;
    QString m_connectivityUrl;
    // Shared so that the stop queued by close() can finish after the container is gone.
    std::shared_ptr<SerialQueue> m_queue;

    bool m_initialized = false;
    bool m_closing = false;
    int m_generation = 0;
    bool m_startRequested = false;
    bool m_tunnelStarted = false;
    bool m_attemptActive = false;
    int m_probesInFlight = 0;
    bool m_droppedOnItsOwn = false; // the tunnel dropped without a stop: the next connect stops it first

    ConnectionKeeper m_keeper;
    std::optional<VpnConfigServer> m_entry; // the profile entry the tunnel runs with
    QList<VpnServer> m_catalogue;
    ServerRanking m_rankServers;
    VpnServer m_failoverOrigin;             // the server the current loss began on
    bool m_failover = true;
    bool m_pickedByHand = false;
    QString m_notice;
    qint64 m_sessionBase = 0; // seconds of the session before the running core started
};
