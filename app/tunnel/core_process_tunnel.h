#pragma once

#include "tunnel/device_capture.h"
#include "tunnel/run_marker.h"
#include "tunnel/secret_protector.h"
#include "tunnel/system_proxy_setting.h"
#include "tunnel/tunnel_core.h"
#include "tunnel/tunnel_plugin.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class ByteCountingRelay;
class CoreTrafficCounters;
struct CoreTraffic;
class QNetworkReply;
class QProcess;

// Time limits of the core-process tunnel; tests set their own.
struct CoreProcessTunnelLimits
{
    std::chrono::milliseconds probeTimeout{10'000};    // one delay probe, below the caller's own limit
    std::chrono::milliseconds stopGracePeriod{3'000};  // after terminate, before kill
    std::chrono::milliseconds statusTick{1'000};       // cadence of CONNECTED events
    std::chrono::milliseconds startTimeout{10'000};    // finding the core; until its inbounds accept
    std::chrono::milliseconds helperAnswer{5'000};     // one answer of the network helper
    std::chrono::milliseconds helperReturn{5'000};     // for a lost helper to take the rules back
};

// The tunnel as a child process: an Xray-compatible core reads the configuration on standard input
// (the user id never touches the disk or the log) and offers a SOCKS5 proxy on loopback. A start
// that is not proxy-only also sends the whole device through the core when the network helper
// (tovra-netd) is installed: every TCP connection and DNS query of the machine; other UDP does not
// leave while the capture holds. Without the helper the tunnel stays proxy-only and says so through
// scope(). Traffic figures come from where every byte passes: proxy-only, from a relay in front of
// the core's SOCKS inbound; whole-device, from the core's own counters of its "proxy" outbound
// (captured traffic never reaches the SOCKS port). The core's counters are not used for proxy-only
// because they halve V2Ray's throughput.
class CoreProcessTunnel : public TunnelPlugin
{
    Q_OBJECT
public:
    explicit CoreProcessTunnel(CoreProcessTunnelLimits limits = {}, QString keyDirectory = {},
                               QObject *parent = nullptr,
                               QString netdSocket = NetdClient::socketPathFromEnvironment());
    ~CoreProcessTunnel() override;

    QCoro::Task<void> initializeVless(TunnelInitOptions options) override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<void> startVless(TunnelStartOptions options) override;
    QCoro::Task<int> getConnectedServerDelay(QString url) override;
    QCoro::Task<void> stopVless() override;
    void cancelDelayProbes() override;
    QCoro::Task<QByteArray> protectSecret(QByteArray plain) override;
    QCoro::Task<QByteArray> unprotectSecret(QByteArray protectedBytes) override;
    QCoro::Task<void> forgetSecrets() override;
    // Off also lifts a kill switch left held by a client that died.
    void setKillSwitch(bool on) override;

    // Where no network helper is installed, the whole device is offered through this system
    // proxy setting instead (the platform's by default; none on Linux). A setting that a run which
    // did not end cleanly left applied is put back here.
    void setSystemProxySetting(std::unique_ptr<SystemProxySetting> setting);

    // Where every DNS query goes under capture (an IP address; 1.1.1.1 unless set).
    void setDnsResolver(const QString &resolver) { m_capture.setResolver(resolver); }

    // Where a run notes what it holds of the device (see RunMarker).
    QString runMarkerPath() const { return m_runMarker.path(); }

    // The loopback SOCKS5 port programs use while the tunnel runs; 0 otherwise.
    quint16 socksPort() const;
    // The loopback HTTP port the system proxy setting points at while applied; 0 otherwise.
    quint16 systemProxyPort() const { return m_systemProxyApplied ? m_systemProxyPort : 0; }
    // Process id of the running core; 0 when none runs.
    qint64 corePid() const;
    // The core in use ("Xray 25.1", "V2Ray 4.34"); empty before initializeVless.
    QString coreName() const;

private:
    enum class Phase { Idle, Starting, Running, Stopping };

    // Until every inbound the run relies on accepts: the core starts them in no fixed order.
    QCoro::Task<bool> waitForInbounds(QPointer<QProcess> process, QList<LoopbackInbound> inbounds);
    void onCoreFinished(QProcess *process);
    // Capture for a start that is not proxy-only; returns the configuration to run.
    // Ends the running core; capture and kill switch are left as they are.
    QCoro::Task<void> endRun();
    QCoro::Task<QJsonObject> prepareCapture(QJsonObject config, bool wanted);
    // The traffic of this run enters the core elsewhere than through the SOCKS relay.
    bool bypassesRelay() const { return m_capturePrepared || m_systemProxyPrepared; }
    QCoro::Task<void> engageCapture();
    // Ends the capture (and, for a stop the user asked for, the kill switch); failures are logged.
    QCoro::Task<void> releaseCapture(bool liftKillSwitch);
    // The helper's rules went with its connection (it stopped or restarted), or an answer said
    // they are not held: they are put back at once; when the helper does not take them back in
    // time, the run stops claiming the whole device.
    void onHelperRulesLost();
    void onHelperState(NetdState state);
    QCoro::Task<void> restoreHelperRules();
    QCoro::Task<void> onTick();
    // Takes the totals and speeds from the relay or the core; false when the core did not answer.
    QCoro::Task<bool> readCounters();
    void takeTotals(CoreTraffic traffic);
    void publish(TunnelState state);
    // Notes what this run holds, for the next start should this client not end cleanly.
    void markRun();
    void clearRunMarker();
    // What a client that did not stop left: the helper dropped its capture with its connection
    // and the system proxy was put back; a kill switch stays held until a start or stop.
    void recoverLeftRun();
    void tearDown();
    void keepCoreOutput(const QByteArray &chunk);
    // What the core wrote last, without user ids, for a failure message or the log.
    QString scrubbedCoreOutput();

    CoreProcessTunnelLimits m_limits;
    RunMarker m_runMarker;
    SecretProtector m_secrets;
    std::optional<TunnelCore> m_core;
    DeviceCapture m_capture;
    bool m_capturePrepared = false;
    bool m_captureEngaged = false;
    std::unique_ptr<SystemProxySetting> m_systemProxy;
    quint16 m_systemProxyPort = 0;      // the HTTP inbound of the run being prepared
    bool m_systemProxyPrepared = false; // this run offers the whole device through the system proxy
    bool m_systemProxyApplied = false;
    bool m_killSwitchHeld = false;
    bool m_helperRulesLost = false;   // capture or kill switch wanted but not held by the helper
    bool m_restoringHelperRules = false;

    Phase m_phase = Phase::Idle;
    QPointer<QProcess> m_process;
    quint16 m_socksPort = 0;
    quint16 m_publicPort = 0;         // where programs met the proxy last; reused by the next run
    bool m_publicPortIsCore = false;  // ... and it was the core's own inbound, not the relay
    std::unique_ptr<ByteCountingRelay> m_relay;           // proxy-only
    std::unique_ptr<CoreTrafficCounters> m_counters;      // whole device
    bool m_reading = false;    // a reading of the counters is in flight
    QByteArray m_coreOutput;   // last lines the core wrote, for the failure message; no traffic lines
    QByteArray m_partialLine;  // the core's output after its last line break
    QList<QPointer<QNetworkReply>> m_probes; // delay probes in flight
    QStringList m_userIds;     // removed from anything that reaches a log or an error
    QTimer m_tick;
    QElapsedTimer m_connectedFor;
    QElapsedTimer m_sinceTick;
    qint64 m_lastUploaded = 0;
    qint64 m_lastDownloaded = 0;
    qint64 m_uploadSpeed = 0;
    qint64 m_downloadSpeed = 0;
};
