#include "tunnel/core_process_tunnel.h"

#include "core/log_categories.h"
#include "core/app_paths.h"
#include "tunnel/byte_counting_relay.h"
#include "tunnel/core_traffic_counters.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <QCoroNetworkReply>
#include <QCoroProcess>
#include <QCoroSignal>
#include <QCoroTimer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kKeptCoreOutput = 4096;
// Between attempts to give a lost helper its rules back: a helper that is starting refuses
// connections at once.
constexpr std::chrono::milliseconds kHelperRetry{100};

[[noreturn]] void fail(const QString &message)
{
    throw TunnelError(message.toStdString());
}

QJsonObject readConfig(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(u"The tunnel configuration is not a JSON object"_s);
    const QJsonObject config = document.object();
    const QJsonArray outbounds = config.value(u"outbounds"_s).toArray();
    const bool hasProxy = std::any_of(outbounds.begin(), outbounds.end(), [](const QJsonValue &outbound) {
        return outbound.toObject().value(u"tag"_s).toString() == u"proxy";
    });
    if (!hasProxy)
        fail(u"The tunnel configuration has no \"proxy\" outbound"_s);
    return config;
}

// The core gets exactly one inbound: SOCKS on loopback at the port we chose, whatever the
// configuration asked for, so the tunnel is never offered to other machines.
QJsonObject loopbackInbound(const QJsonObject &config, quint16 port)
{
    QJsonObject inbound;
    for (const QJsonValue &value : config.value(u"inbounds"_s).toArray()) {
        if (value.toObject().value(u"protocol"_s).toString() == u"socks") {
            inbound = value.toObject();
            break;
        }
    }
    if (inbound.isEmpty())
        inbound = {{u"tag"_s, u"socks-in"_s}, {u"protocol"_s, u"socks"_s}};
    inbound.insert(u"listen"_s, u"127.0.0.1"_s);
    inbound.insert(u"port"_s, port);
    QJsonObject settings = inbound.value(u"settings"_s).toObject();
    settings.insert(u"auth"_s, u"noauth"_s);
    inbound.insert(u"settings"_s, settings);
    return inbound;
}

QStringList userIdsOf(const QJsonObject &config)
{
    QStringList ids;
    for (const QJsonValue &outbound : config.value(u"outbounds"_s).toArray()) {
        const QJsonArray servers = outbound.toObject().value(u"settings"_s).toObject().value(u"vnext"_s).toArray();
        for (const QJsonValue &server : servers) {
            for (const QJsonValue &user : server.toObject().value(u"users"_s).toArray()) {
                const QString id = user.toObject().value(u"id"_s).toString();
                if (!id.isEmpty())
                    ids.append(id);
            }
        }
    }
    return ids;
}

// `previous` when it can still be bound on loopback, else a free port.
quint16 reusablePort(quint16 previous)
{
    if (previous != 0) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, previous))
            return previous;
    }
    return freeLoopbackPort();
}

} // namespace

CoreProcessTunnel::CoreProcessTunnel(CoreProcessTunnelLimits limits, QString keyDirectory, QObject *parent,
                                     QString netdSocket)
    : TunnelPlugin(parent), m_limits(limits),
      m_runMarker((keyDirectory.isEmpty() ? AppPaths::dataDir() : keyDirectory) + u"/tunnel-run.json"_s),
      m_secrets(std::move(keyDirectory)),
      m_capture(DeviceCapture::Settings{.helperTimeout = limits.helperAnswer}, std::move(netdSocket))
{
    connect(&m_capture.helper(), &NetdClient::connectionClosed, this, &CoreProcessTunnel::onHelperRulesLost);
    connect(&m_capture.helper(), &NetdClient::stateReported, this, &CoreProcessTunnel::onHelperState);
    m_tick.setInterval(m_limits.statusTick);
    connect(&m_tick, &QTimer::timeout, this, [this] { onTick(); });
    setSystemProxySetting(SystemProxySetting::platform());
    recoverLeftRun();
}

void CoreProcessTunnel::recoverLeftRun()
{
    const std::optional<RunMarker::Held> left = m_runMarker.left();
    if (!left)
        return;
    qCDebug(lcTunnel) << "CoreProcessTunnel: the last run did not stop; releasing what it left";
    if (left->killSwitch && m_capture.available()) {
        // Fail closed: held until the user connects or disconnects (or turns it off).
        m_killSwitchHeld = true;
        setLeftBlocked(true);
        return;
    }
    clearRunMarker();
}

void CoreProcessTunnel::markRun()
{
    m_runMarker.record({m_killSwitchHeld, m_captureEngaged, m_systemProxyApplied});
}

void CoreProcessTunnel::clearRunMarker()
{
    m_runMarker.clear();
    setLeftBlocked(false);
}

void CoreProcessTunnel::setSystemProxySetting(std::unique_ptr<SystemProxySetting> setting)
{
    m_systemProxy = std::move(setting);
    m_systemProxyApplied = false;
    if (m_systemProxy && m_systemProxy->isApplied() && !m_systemProxy->restore())
        qCDebug(lcTunnel) << "CoreProcessTunnel: cannot put back the system proxy settings a previous run left";
}

CoreProcessTunnel::~CoreProcessTunnel()
{
    // The helper's connection closes with it: nothing is left to restore.
    disconnect(&m_capture.helper(), nullptr, this, nullptr);
    // A probe in flight must never resume into this tunnel once it is gone (its caller may be gone
    // too): its reply goes without finishing, and the coroutine that waits on it stays suspended.
    for (const QPointer<QNetworkReply> &probe : std::as_const(m_probes)) {
        if (QNetworkReply *reply = probe.data()) {
            reply->disconnect();
            delete reply->manager();
        }
    }
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    if (m_systemProxyApplied)
        m_systemProxy->restore(); // programs must not be left pointed at a proxy that is gone
    // The helper drops the capture with this connection; a held kill switch stays, as on a crash.
    if (!m_killSwitchHeld)
        clearRunMarker();
}

QCoro::Task<void> CoreProcessTunnel::initializeVless(TunnelInitOptions options)
{
    Q_UNUSED(options); // notification settings belong to mobile tunnels
    openStatusSubscription();
    if (!m_core)
        m_core = co_await locateTunnelCore(m_limits.startTimeout);
}

QCoro::Task<bool> CoreProcessTunnel::requestPermission()
{
    // The desktop client runs with the rights it needs; there is nobody to ask.
    co_return true;
}

QCoro::Task<void> CoreProcessTunnel::startVless(TunnelStartOptions options)
{
    if (!m_core)
        m_core = co_await locateTunnelCore(m_limits.startTimeout);

    QJsonObject config = readConfig(options.config);
    if (const QString missing = m_core->unsupportedFeature(config); !missing.isEmpty())
        fail(missing);
    // Programs pointed at the proxy keep its address across runs, as long as nobody else took it.
    const quint16 corePort = m_publicPortIsCore ? reusablePort(m_publicPort) : freeLoopbackPort();
    config.insert(u"inbounds"_s, QJsonArray{loopbackInbound(config, corePort)});
    // Prepared while an earlier run still carries the device: the new server's name resolves
    // through it, and a held kill switch moves to the new server before the old run ends.
    config = co_await prepareCapture(config, !options.proxyOnly);
    quint16 apiPort = 0; // the counters' port, where they are read (see bypassesRelay)
    if (bypassesRelay()) {
        apiPort = freeLoopbackPort();
        config = CoreTrafficCounters::enable(config, apiPort);
    }
    if (m_phase != Phase::Idle) {
        // Switching servers: the capture and the kill switch stay in place across the swap, so
        // traffic in between meets a closed port instead of leaving directly.
        publish(TunnelState::Disconnecting);
        co_await endRun();
        if ((!m_capturePrepared && (m_captureEngaged || m_killSwitchHeld))
            || (!m_systemProxyPrepared && m_systemProxyApplied))
            co_await releaseCapture(true); // the new run does not take the whole device
    }
    m_userIds = userIdsOf(config);
    m_coreOutput.clear();
    m_partialLine.clear();
    m_lastUploaded = m_lastDownloaded = m_uploadSpeed = m_downloadSpeed = 0;
    m_phase = Phase::Starting;
    publish(TunnelState::Connecting);

    auto *process = new QProcess(this);
    m_process = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::readyRead, this, [this, process] { keepCoreOutput(process->readAll()); });
    connect(process, &QProcess::finished, this, [this, process] { onCoreFinished(process); });
#ifdef Q_OS_LINUX
    // A client that is killed or crashes takes its core with it instead of leaving an open
    // proxy behind.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    process->start(m_core->program, m_core->arguments());
    if (!co_await processStarted(process, m_limits.startTimeout)) {
        const QString why = process->errorString();
        tearDown();
        co_await releaseCapture(true);
        publish(TunnelState::Disconnected);
        fail(u"Cannot run the tunnel core %1: %2"_s.arg(m_core->program, why));
    }
    // The configuration (with the user id) goes through the pipe only.
    QByteArray configBytes = QJsonDocument(config).toJson(QJsonDocument::Compact);
    process->write(configBytes);
    process->closeWriteChannel();
    configBytes.fill('\0');

    QList<LoopbackInbound> inbounds{{QHostAddress::LocalHost, corePort}};
    if (m_systemProxyPrepared)
        inbounds.append({QHostAddress::LocalHost, m_systemProxyPort});
    if (m_capturePrepared)
        inbounds += m_capture.inbounds();
    bool ready = co_await waitForInbounds(process, inbounds);
    if (ready && bypassesRelay()) {
        m_counters = std::make_unique<CoreTrafficCounters>(m_core->kind, apiPort);
        m_socksPort = corePort;
    } else if (ready) {
        m_relay = std::make_unique<ByteCountingRelay>();
        ready = m_relay->start(corePort, m_publicPort);
        m_socksPort = m_relay->port();
    }
    if (ready) {
        m_publicPort = m_socksPort;
        m_publicPortIsCore = bypassesRelay();
    }
    if (!ready) {
        const QString output = scrubbedCoreOutput();
        if (m_process == process) {
            m_phase = Phase::Stopping;
            process->kill();
            process->waitForFinished(2000);
            tearDown();
            co_await releaseCapture(true);
            publish(TunnelState::Disconnected);
        }
        fail(u"The tunnel core did not start: %1"_s.arg(output.isEmpty() ? u"its inbounds did not accept within the time limit"_s
                                                                         : output));
    }
    if (bypassesRelay())
        co_await engageCapture();
    markRun();
    setLeftBlocked(false);
    m_phase = Phase::Running;
    m_connectedFor.start();
    m_sinceTick.start();
    m_tick.start();
    publish(TunnelState::Connected);
}

QCoro::Task<bool> CoreProcessTunnel::waitForInbounds(QPointer<QProcess> process, QList<LoopbackInbound> inbounds)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype accepting = 0;
    while (accepting < inbounds.size() && clock.elapsed() < m_limits.startTimeout.count()) {
        if (!process || process != m_process || process->state() != QProcess::Running)
            co_return false;
        // Released with deleteLater: the coroutine resumes inside the socket's own signals.
        const QScopedPointer<QTcpSocket, QScopedPointerDeleteLater> socket(new QTcpSocket);
        socket->connectToHost(inbounds.at(accepting).address, inbounds.at(accepting).port);
        // A refused attempt ends at once; waiting for `connected` alone would sit out the whole
        // attempt while the core is still starting.
        QElapsedTimer attempt;
        attempt.start();
        constexpr qint64 kAttemptMs = 200;
        while (socket->state() != QAbstractSocket::ConnectedState
               && socket->state() != QAbstractSocket::UnconnectedState && attempt.elapsed() < kAttemptMs) {
            const auto left = std::chrono::milliseconds(kAttemptMs - attempt.elapsed());
            co_await qCoro(socket.data(), &QAbstractSocket::stateChanged, left);
        }
        if (socket->state() == QAbstractSocket::ConnectedState) {
            ++accepting;
            continue;
        }
        socket->abort();
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    co_return accepting == inbounds.size() && process && process == m_process;
}

QCoro::Task<int> CoreProcessTunnel::getConnectedServerDelay(QString url)
{
    const QUrl target(url);
    if (!target.isValid() || (target.scheme() != u"http" && target.scheme() != u"https"))
        fail(u"The connectivity address must be an http or https URL"_s);
    if (m_phase != Phase::Running) {
        qCDebug(lcTunnel) << "CoreProcessTunnel: delay asked while no tunnel runs";
        co_return -1;
    }
    // A fresh manager per probe: no connection kept from an earlier tunnel can answer for this one.
    // It is released with deleteLater: the coroutine resumes inside the reply's own signal.
    auto *network = new QNetworkAccessManager;
    network->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, u"127.0.0.1"_s, m_socksPort));
    QNetworkRequest request(target);
    request.setTransferTimeout(int(m_limits.probeTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = network->get(request);
    m_probes.append(reply);
    co_await reply;
    m_probes.removeAll(reply);
    const qint64 elapsed = clock.elapsed();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool proven = reply->error() == QNetworkReply::NoError && status == 204;
    const QString failure = status ? u"HTTP %1"_s.arg(status) : reply->errorString();
    network->deleteLater(); // takes the reply with it
    if (proven)
        co_return int(elapsed);
    qCDebug(lcTunnel).noquote() << "CoreProcessTunnel: delay probe failed:" << failure;
    co_return -1;
}

QCoro::Task<void> CoreProcessTunnel::stopVless()
{
    if (m_phase == Phase::Idle || !m_process) {
        co_await releaseCapture(true); // a kill switch held since the core died
        co_return;
    }
    publish(TunnelState::Disconnecting);
    co_await endRun();
    co_await releaseCapture(true);
    publish(TunnelState::Disconnected);
}

QCoro::Task<void> CoreProcessTunnel::endRun()
{
    const QPointer<QProcess> process = m_process;
    m_tick.stop();
    if (m_phase == Phase::Running)
        co_await readCounters(); // the totals up to the stop, before the core takes them along
    m_phase = Phase::Stopping;
    if (process && process->state() != QProcess::NotRunning) {
        process->terminate();
        const bool ended = co_await qCoro(process.data()).waitForFinished(m_limits.stopGracePeriod);
        if (!ended && process && process->state() != QProcess::NotRunning) {
            qCDebug(lcTunnel) << "CoreProcessTunnel: the tunnel core ignored terminate; killing it";
            process->kill();
            co_await qCoro(process.data()).waitForFinished(std::chrono::seconds(5));
        }
    }
    tearDown();
}

QCoro::Task<QJsonObject> CoreProcessTunnel::prepareCapture(QJsonObject config, bool wanted)
{
    m_capturePrepared = false;
    m_systemProxyPrepared = false;
    if (!wanted) {
        setScope(TunnelScope::ProxyOnly);
        co_return config;
    }
    if (!m_capture.available() && m_systemProxy) {
        m_systemProxyPort = reusablePort(m_systemProxyPort);
        m_systemProxyPrepared = true;
        co_return systemProxyConfig(config, m_systemProxyPort);
    }
    if (!m_capture.available()) {
        qCDebug(lcTunnel) << "CoreProcessTunnel: the network helper is not installed; only the proxy is offered";
        setScope(TunnelScope::ProxyOnlyNoHelper);
        co_return config;
    }
    QJsonObject whole = co_await m_capture.prepare(config);
    m_capturePrepared = true;
    if (killSwitch()) {
        // Held before the core starts: from here on nothing leaves but the tunnel. A kill switch
        // that cannot be held fails the start rather than promise what it does not keep.
        co_await m_capture.holdKillSwitch();
        m_killSwitchHeld = true;
        markRun();
    }
    co_return whole;
}

QCoro::Task<void> CoreProcessTunnel::engageCapture()
{
    if (m_systemProxyPrepared) {
        m_systemProxyApplied = m_systemProxy->apply(u"127.0.0.1:%1"_s.arg(m_systemProxyPort));
        if (!m_systemProxyApplied)
            qCDebug(lcTunnel) << "CoreProcessTunnel: the system proxy settings were refused; only the proxy is offered";
        setScope(m_systemProxyApplied ? TunnelScope::SystemProxy : TunnelScope::ProxyOnlyHelperFailed);
        co_return;
    }
    try {
        co_await m_capture.engage();
        m_captureEngaged = true;
        setScope(TunnelScope::WholeDevice);
    } catch (const std::exception &error) {
        qCDebug(lcTunnel) << "CoreProcessTunnel: capture refused; only the proxy is offered:" << error.what();
        setScope(TunnelScope::ProxyOnlyHelperFailed);
    }
}

QCoro::Task<void> CoreProcessTunnel::releaseCapture(bool liftKillSwitch)
{
    m_capturePrepared = false;
    m_systemProxyPrepared = false;
    if (std::exchange(m_systemProxyApplied, false) && !m_systemProxy->restore())
        qCDebug(lcTunnel) << "CoreProcessTunnel: cannot put back the user's system proxy settings";
    try {
        if (std::exchange(m_captureEngaged, false))
            co_await m_capture.release();
        if (liftKillSwitch && std::exchange(m_killSwitchHeld, false))
            co_await m_capture.liftKillSwitch();
    } catch (const std::exception &error) {
        qCDebug(lcTunnel) << "CoreProcessTunnel: the network helper did not take the release:" << error.what();
    }
    if (liftKillSwitch) {
        setScope(TunnelScope::ProxyOnly); // the next run reports its own scope afresh
        clearRunMarker();
    }
}

void CoreProcessTunnel::onHelperRulesLost()
{
    if (!m_captureEngaged && !m_killSwitchHeld)
        return;
    m_helperRulesLost = true;
    if (!m_restoringHelperRules)
        restoreHelperRules();
}

void CoreProcessTunnel::onHelperState(NetdState state)
{
    // While the rules are put back, an answer in between tells only half of them.
    if (m_restoringHelperRules)
        return;
    if ((m_captureEngaged && !state.capture) || (m_killSwitchHeld && !state.killSwitch))
        onHelperRulesLost();
}

QCoro::Task<void> CoreProcessTunnel::restoreHelperRules()
{
    // What is wanted is read afresh before each request: a stop or a new start changes it, and
    // its own requests queue behind these, so theirs are the last word.
    const QPointer<CoreProcessTunnel> self(this);
    m_restoringHelperRules = true;
    QElapsedTimer waiting;
    waiting.start();
    while (m_helperRulesLost && (m_captureEngaged || m_killSwitchHeld)) {
        m_helperRulesLost = false;
        std::optional<NetdState> state;
        try {
            if (m_killSwitchHeld)
                state = co_await m_capture.holdKillSwitch();
            if (!self)
                co_return;
            if (m_captureEngaged)
                state = co_await m_capture.engage();
        } catch (const std::exception &error) {
            qCDebug(lcTunnel) << "CoreProcessTunnel: the network helper did not take its rules back:" << error.what();
            state.reset();
        }
        if (!self)
            co_return;
        if (state && (state->capture || !m_captureEngaged) && (state->killSwitch || !m_killSwitchHeld))
            continue; // held again, unless the connection closed once more meanwhile
        m_helperRulesLost = true;
        if (waiting.elapsed() >= m_limits.helperReturn.count()) {
            qCDebug(lcTunnel) << "CoreProcessTunnel: the network helper is gone; the whole device is no longer carried";
            m_helperRulesLost = false;
            if (std::exchange(m_captureEngaged, false))
                setScope(TunnelScope::ProxyOnlyHelperLost);
            break;
        }
        co_await QCoro::sleepFor(kHelperRetry);
        if (!self)
            co_return;
    }
    m_restoringHelperRules = false;
}

void CoreProcessTunnel::cancelDelayProbes()
{
    // Queued, so that the probe's awaiter never resumes inside the caller (or inside a teardown),
    // where the next queued plugin call could start half-way through.
    for (const QPointer<QNetworkReply> &probe : std::as_const(m_probes)) {
        if (QNetworkReply *reply = probe.data()) {
            QMetaObject::invokeMethod(
                reply, [reply] { if (reply->isRunning()) reply->abort(); }, Qt::QueuedConnection);
        }
    }
}

QCoro::Task<QByteArray> CoreProcessTunnel::protectSecret(QByteArray plain)
{
    co_return m_secrets.protect(plain);
}

QCoro::Task<QByteArray> CoreProcessTunnel::unprotectSecret(QByteArray protectedBytes)
{
    co_return m_secrets.unprotect(protectedBytes);
}

QCoro::Task<void> CoreProcessTunnel::forgetSecrets()
{
    m_secrets.forgetKey();
    co_return;
}

void CoreProcessTunnel::setKillSwitch(bool on)
{
    TunnelPlugin::setKillSwitch(on);
    if (on || !m_capture.available())
        return;
    m_killSwitchHeld = false;
    markRun();
    setLeftBlocked(false);
    [](QPointer<CoreProcessTunnel> self) -> QCoro::Task<> {
        try {
            co_await self->m_capture.liftKillSwitch();
        } catch (const std::exception &error) {
            qCDebug(lcTunnel) << "CoreProcessTunnel: the network helper did not lift the kill switch:" << error.what();
        }
    }(this);
}

quint16 CoreProcessTunnel::socksPort() const
{
    return m_phase == Phase::Running ? m_socksPort : 0;
}

qint64 CoreProcessTunnel::corePid() const
{
    return m_process ? m_process->processId() : 0;
}

QString CoreProcessTunnel::coreName() const
{
    return m_core ? m_core->name() : QString();
}

void CoreProcessTunnel::onCoreFinished(QProcess *process)
{
    if (process != m_process || m_phase == Phase::Stopping)
        return;
    qCDebug(lcTunnel).noquote() << u"CoreProcessTunnel: the tunnel core exited on its own (code %1): %2"_s.arg(
        process->exitCode()).arg(scrubbedCoreOutput());
    tearDown();
    // The user still wants the tunnel: a kill switch stays until they stop.
    releaseCapture(false);
    publish(TunnelState::Disconnected);
}

QCoro::Task<void> CoreProcessTunnel::onTick()
{
    const bool read = co_await readCounters();
    if (read)
        publish(TunnelState::Connected);
}

QCoro::Task<bool> CoreProcessTunnel::readCounters()
{
    // A core too busy to answer within a tick is not asked twice; the next tick measures over
    // the longer interval.
    if (m_relay) {
        takeTotals({m_relay->uploaded(), m_relay->downloaded()});
        co_return true;
    }
    if (!m_counters || m_reading)
        co_return false;
    m_reading = true;
    const QPointer<CoreProcessTunnel> self(this);
    const std::optional<CoreTraffic> traffic = co_await m_counters->read();
    if (!self)
        co_return false;
    m_reading = false;
    if (!traffic || !m_counters)
        co_return false;
    takeTotals(*traffic);
    co_return true;
}

void CoreProcessTunnel::takeTotals(CoreTraffic traffic)
{
    const qint64 interval = std::max<qint64>(m_sinceTick.restart(), 1);
    m_uploadSpeed = std::max<qint64>(traffic.uploaded - m_lastUploaded, 0) * 1000 / interval;
    m_downloadSpeed = std::max<qint64>(traffic.downloaded - m_lastDownloaded, 0) * 1000 / interval;
    m_lastUploaded = traffic.uploaded;
    m_lastDownloaded = traffic.downloaded;
}

void CoreProcessTunnel::publish(TunnelState state)
{
    const bool connected = state == TunnelState::Connected;
    receiveStatusPayload(QVariantMap{
        {u"state"_s, tunnelStateName(state)},
        {u"duration"_s, connected ? m_connectedFor.elapsed() / 1000 : 0},
        {u"uploadSpeed"_s, connected ? m_uploadSpeed : 0},
        {u"downloadSpeed"_s, connected ? m_downloadSpeed : 0},
        {u"upload"_s, m_lastUploaded},
        {u"download"_s, m_lastDownloaded},
    });
}

void CoreProcessTunnel::tearDown()
{
    // A probe through a tunnel that is gone can only wait for its time limit.
    cancelDelayProbes();
    m_tick.stop();
    if (m_relay) {
        m_lastUploaded = m_relay->uploaded();
        m_lastDownloaded = m_relay->downloaded();
        m_relay.reset();
    }
    m_counters.reset();
    m_reading = false;
    m_socksPort = 0;
    m_uploadSpeed = m_downloadSpeed = 0;
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    m_phase = Phase::Idle;
}

void CoreProcessTunnel::keepCoreOutput(const QByteArray &chunk)
{
    // Access-log lines ("<source> accepted tcp:host:443 [proxy]", "<source> rejected <why>") would
    // keep a record of where the user went; the configuration turns that log off, and none that a
    // core writes anyway is kept.
    static const QRegularExpression trafficLine(u"\\S+:\\d+\\s+(accepted|rejected)\\s"_s);
    m_partialLine.append(chunk);
    qsizetype end = m_partialLine.lastIndexOf('\n') + 1;
    if (end == 0 && m_partialLine.size() > kKeptCoreOutput)
        end = m_partialLine.size(); // a line longer than what is kept is judged as it stands
    const QByteArray complete = m_partialLine.left(end);
    m_partialLine.remove(0, end);
    for (const QByteArray &line : complete.split('\n')) {
        if (!line.isEmpty() && !trafficLine.match(QString::fromUtf8(line)).hasMatch())
            m_coreOutput.append(line).append('\n');
    }
    if (m_coreOutput.size() > kKeptCoreOutput)
        m_coreOutput = m_coreOutput.right(kKeptCoreOutput);
}

QString CoreProcessTunnel::scrubbedCoreOutput()
{
    keepCoreOutput("\n"); // the last line too, also without its line break
    QString text = QString::fromUtf8(m_coreOutput).trimmed();
    for (const QString &id : m_userIds)
        text.replace(id, u"<user id>"_s, Qt::CaseInsensitive);
    return text.right(1000);
}
