#pragma once

#include "tunnel/device_capture.h"
#include "tunnel/secret_protector.h"
#include "tunnel/tunnel_core.h"
#include "tunnel/tunnel_plugin.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class ByteCountingRelay;
class QNetworkReply;
class QProcess;

// Time limits of the core-process tunnel; tests set their own.
struct CoreProcessTunnelLimits
{
    std::chrono::milliseconds probeTimeout{10'000};    // one delay probe, below the caller's own limit
    std::chrono::milliseconds stopGracePeriod{3'000};  // after terminate, before kill
    std::chrono::milliseconds statusTick{1'000};       // cadence of CONNECTED events
    std::chrono::milliseconds startTimeout{10'000};    // finding the core; until its SOCKS inbound accepts
};

// The tunnel as a child process: an Xray-compatible core reads the configuration on standard input
// (the user id never touches the disk or the log) and offers a SOCKS5 proxy on loopback. A start
// that is not proxy-only also sends the whole device through the core when the network helper
// (tovra-netd) is installed: every TCP connection and DNS query of the machine; other UDP does not
// leave while the capture holds. Without the helper the tunnel stays proxy-only and says so through
// scope(). Traffic figures are counted by a relay in front of the core's SOCKS inbound.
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

    // Where every DNS query goes under capture (an IP address; 1.1.1.1 unless set).
    void setDnsResolver(const QString &resolver) { m_capture.setResolver(resolver); }

    // The loopback SOCKS5 port programs use while the tunnel runs; 0 otherwise.
    quint16 socksPort() const;
    // Process id of the running core; 0 when none runs.
    qint64 corePid() const;
    // The core in use ("Xray 25.1", "V2Ray 4.34"); empty before initializeVless.
    QString coreName() const;

private:
    enum class Phase { Idle, Starting, Running, Stopping };

    QCoro::Task<bool> waitForInbound(QPointer<QProcess> process, quint16 port);
    void onCoreFinished(QProcess *process);
    // Capture for a start that is not proxy-only; returns the configuration to run.
    QCoro::Task<QJsonObject> prepareCapture(QJsonObject config, bool wanted);
    QCoro::Task<void> engageCapture();
    // Ends the capture (and, for a stop the user asked for, the kill switch); failures are logged.
    QCoro::Task<void> releaseCapture(bool liftKillSwitch);
    void onTick();
    void publish(TunnelState state);
    void tearDown();
    void keepCoreOutput(const QByteArray &chunk);
    // What the core wrote last, without user ids, for a failure message or the log.
    QString scrubbedCoreOutput();

    CoreProcessTunnelLimits m_limits;
    SecretProtector m_secrets;
    std::optional<TunnelCore> m_core;
    DeviceCapture m_capture;
    bool m_capturePrepared = false;
    bool m_captureEngaged = false;
    bool m_killSwitchHeld = false;

    Phase m_phase = Phase::Idle;
    QPointer<QProcess> m_process;
    std::unique_ptr<ByteCountingRelay> m_relay;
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
