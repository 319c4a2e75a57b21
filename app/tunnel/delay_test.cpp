#include "tunnel/delay_test.h"

#include "core/log_categories.h"
#include "core/task_join.h"
#include "tunnel/tunnel_plugin.h"
#include "tunnel/vless_link.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QProcess>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <QCoroSignal>
#include <QCoroTimer>

#include <algorithm>
#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// Wakes a coroutine when a socket shows any progress (data, a state change, an error, a finished
// TLS handshake) or when the time is up, whichever comes first. It fires once per wait: QCoro
// delivers a signal through a queued call, and a second emission queued before the coroutine
// resumed would land in an awaiter that is gone by then.
class SocketWake : public QObject
{
    Q_OBJECT
public:
    explicit SocketWake(QAbstractSocket *socket)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &SocketWake::fire);
        connect(socket, &QIODevice::readyRead, this, &SocketWake::fire);
        connect(socket, &QAbstractSocket::stateChanged, this, &SocketWake::fire);
        connect(socket, &QAbstractSocket::errorOccurred, this, &SocketWake::fire);
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            connect(tls, &QSslSocket::encrypted, this, &SocketWake::fire);
    }

    QCoro::Task<> next(milliseconds timeout)
    {
        m_armed = true;
        m_timer.start(std::max<milliseconds>(timeout, milliseconds(0)));
        co_await qCoro(this, &SocketWake::woke);
    }

Q_SIGNALS:
    void woke();

private:
    void fire()
    {
        if (!std::exchange(m_armed, false))
            return;
        m_timer.stop();
        Q_EMIT woke();
    }

    QTimer m_timer;
    bool m_armed = false;
};

// The answer at the front of `buffer` when it is complete: its status, and the buffer without it.
// nullopt while more is to come; 0 for something that is not HTTP.
std::optional<int> takeResponse(QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return buffer.size() > 16 * 1024 ? std::optional<int>(0) : std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/1."))
        return 0;
    qsizetype length = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (buffer.size() < headerEnd + 4 + length)
        return std::nullopt;
    buffer.remove(0, headerEnd + 4 + length);
    return status.at(1).toInt();
}

int medianOf(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return int(values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle) + 1) / 2);
}

#ifdef Q_OS_LINUX
// VmHWM: the most the process ever held resident.
qint64 peakResidentKiB(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
#endif

} // namespace


namespace {

// One server's figure through the SOCKS inbound at `port`; kUnreachable on any failure. Free of
// the tester: it may outlive it by the moments its socket takes to close.
QCoro::Task<int> probeServer(quint16 port, QUrl url, int requests, milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&clock, limit] { return limit - milliseconds(clock.elapsed()); };
    // Released with deleteLater: the coroutine resumes inside their own signals.
    const QScopedPointer<QSslSocket, QScopedPointerDeleteLater> socket(new QSslSocket);
    const QScopedPointer<SocketWake, QScopedPointerDeleteLater> wake(new SocketWake(socket.data()));
    socket->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, u"127.0.0.1"_s, port));
    const bool https = url.scheme() == u"https";
    const quint16 targetPort = quint16(url.port(https ? 443 : 80));
    // The name goes to the core, which resolves it at the server's end.
    if (https)
        socket->connectToHostEncrypted(url.host(), targetPort);
    else
        socket->connectToHost(url.host(), targetPort);
    const QByteArray request = "GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)
        + " HTTP/1.1\r\nHost: " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::RemovePath
                                                | QUrl::RemoveQuery | QUrl::RemoveFragment).mid(2)
        + "\r\nAccept: */*\r\nConnection: keep-alive\r\n\r\n";

    while (https ? !socket->isEncrypted() : socket->state() != QAbstractSocket::ConnectedState) {
        if (socket->state() == QAbstractSocket::UnconnectedState || left().count() <= 0)
            co_return ServerDelay::kUnreachable;
        co_await wake->next(left());
    }
    QByteArray buffer;
    QList<qint64> times;
    for (int i = 0; i < requests; ++i) {
        QElapsedTimer one;
        one.start();
        socket->write(request);
        std::optional<int> status;
        for (;;) {
            buffer += socket->readAll();
            if ((status = takeResponse(buffer)))
                break;
            if (socket->state() != QAbstractSocket::ConnectedState || left().count() <= 0)
                co_return ServerDelay::kUnreachable;
            co_await wake->next(left());
        }
        if (*status != 204)
            co_return ServerDelay::kUnreachable;
        times.append(one.elapsed());
    }
    co_return medianOf(times.size() > 1 ? times.mid(1) : times);
}

// Runs the probes on the tester's own thread: there the window's frames cannot hold up the
// answers being timed (on the UI loop a busy frame added hundreds of milliseconds to a near server).
class ProbeRunner : public QObject
{
    Q_OBJECT
public:
    ProbeRunner(QList<quint16> ports, DelayTestSettings settings)
        : m_ports(std::move(ports)), m_settings(std::move(settings))
    {
    }

    // In the runner's thread.
    void start()
    {
        m_workers = int(std::min<qsizetype>(m_settings.parallel, m_ports.size() - m_ports.count(0)));
        if (m_workers == 0)
            Q_EMIT finished();
        for (int i = m_workers; i > 0; --i)
            worker();
    }

Q_SIGNALS:
    void measured(qsizetype index, int ms);
    void finished();

private:
    // Takes the next server until none is left.
    QCoro::Task<> worker()
    {
        while (m_next < m_ports.size()) {
            const qsizetype index = m_next++;
            if (m_ports.at(index) == 0)
                continue; // its link was refused: reported already
            const int ms = co_await probeServer(m_ports.at(index), QUrl(m_settings.url), m_settings.requests,
                                                m_settings.perServerLimit);
            Q_EMIT measured(index, ms);
        }
        if (--m_workers == 0)
            Q_EMIT finished();
    }

    QList<quint16> m_ports; // per target; 0: not measured
    DelayTestSettings m_settings;
    qsizetype m_next = 0;
    int m_workers = 0;
};

// Until every inbound accepts: the core starts them in no fixed order.
QCoro::Task<bool> waitForInbounds(QPointer<QProcess> process, QList<quint16> ports, milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype accepting = 0;
    while (accepting < ports.size() && clock.elapsed() < timeout.count()) {
        if (!process || process->state() != QProcess::Running)
            co_return false;
        const QScopedPointer<QTcpSocket, QScopedPointerDeleteLater> socket(new QTcpSocket);
        const QScopedPointer<SocketWake, QScopedPointerDeleteLater> wake(new SocketWake(socket.data()));
        socket->connectToHost(QHostAddress::LocalHost, ports.at(accepting));
        QElapsedTimer attempt;
        attempt.start();
        constexpr qint64 kAttemptMs = 200;
        while (socket->state() != QAbstractSocket::ConnectedState
               && socket->state() != QAbstractSocket::UnconnectedState && attempt.elapsed() < kAttemptMs)
            co_await wake->next(milliseconds(kAttemptMs - attempt.elapsed()));
        if (socket->state() == QAbstractSocket::ConnectedState) {
            ++accepting;
            continue;
        }
        socket->abort();
        co_await QCoro::sleepFor(milliseconds(10));
    }
    co_return accepting == ports.size() && process && process->state() == QProcess::Running;
}

} // namespace

DelayTester::DelayTester(DelayTestSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    m_settings.requests = std::max(1, m_settings.requests);
    m_settings.parallel = std::max(1, m_settings.parallel);
    m_probes.setObjectName(u"DelayTester"_s);
}

DelayTester::~DelayTester()
{
    stopCore();
    // Probes still running end with their thread; they reach nothing of this tester.
    m_probes.quit();
    m_probes.wait();
}

qint64 DelayTester::corePid() const
{
    return m_process ? m_process->processId() : 0;
}

QCoro::Task<QList<ServerDelay>> DelayTester::measure(QList<DelayTarget> targets)
{
    const QUrl url(m_settings.url);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        throw TunnelError("The connectivity address must be an http or https URL");
    if (m_running)
        throw TunnelError("A delay test is already running");
    const QPointer<DelayTester> self(this);
    m_running = true;
    const auto done = qScopeGuard([self] {
        if (self) {
            self->stopCore();
            self->m_running = false;
        }
    });
    if (!m_core)
        m_core = co_await locateTunnelCore(m_settings.startTimeout);
    if (!self)
        co_return {};

    QList<ServerDelay> results;
    QList<quint16> ports; // per target; 0: not measured (its link was refused)
    // Every port is held until the core starts, so no two servers get the same one.
    std::vector<std::unique_ptr<QTcpServer>> held;
    QJsonArray inbounds;
    QJsonArray outbounds{QJsonObject{{u"tag"_s, u"blackhole"_s}, {u"protocol"_s, u"blackhole"_s}}};
    QJsonArray rules;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        results.append({targets.at(i).id, ServerDelay::kUnreachable});
        ports.append(0);
        QJsonObject outbound;
        try {
            outbound = buildVlessOutbound(parseVlessLink(targets.at(i).link), u"out-%1"_s.arg(i));
        } catch (const VlessLinkError &error) {
            qCDebug(lcTunnel) << "DelayTester: a link is refused:" << error.what();
            continue;
        }
        if (const QString missing = m_core->unsupportedFeature({{u"outbounds"_s, QJsonArray{outbound}}});
            !missing.isEmpty()) {
            qCDebug(lcTunnel).noquote() << "DelayTester:" << missing;
            continue;
        }
        auto listener = std::make_unique<QTcpServer>();
        if (!listener->listen(QHostAddress::LocalHost, 0))
            throw TunnelError(u"No free loopback port for the delay test: %1"_s.arg(listener->errorString()).toStdString());
        ports.last() = listener->serverPort();
        held.push_back(std::move(listener));
        const QString inTag = u"in-%1"_s.arg(i);
        inbounds.append(QJsonObject{{u"tag"_s, inTag},
                                    {u"listen"_s, u"127.0.0.1"_s},
                                    {u"port"_s, ports.last()},
                                    {u"protocol"_s, u"socks"_s},
                                    {u"settings"_s, QJsonObject{{u"auth"_s, u"noauth"_s}, {u"udp"_s, false}}}});
        outbounds.append(outbound);
        rules.append(QJsonObject{{u"type"_s, u"field"_s},
                                 {u"inboundTag"_s, QJsonArray{inTag}},
                                 {u"outboundTag"_s, outbound.value(u"tag"_s)}});
    }
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (ports.at(i) == 0)
            Q_EMIT measured(results.at(i));
    }
    if (!self || held.empty())
        co_return results;

    const QJsonObject config{
        {u"log"_s, QJsonObject{{u"loglevel"_s, u"none"_s}, {u"access"_s, u"none"_s}}},
        {u"inbounds"_s, inbounds},
        {u"outbounds"_s, outbounds},
        {u"routing"_s, QJsonObject{{u"domainStrategy"_s, u"AsIs"_s}, {u"rules"_s, rules}}},
    };
    auto *process = new QProcess(this);
    m_process = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // A client that dies takes its test core along.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    held.clear();
    process->start(m_core->program, m_core->arguments());
    if (!co_await processStarted(process, m_settings.startTimeout) || !self)
        throw TunnelError(u"Cannot run the tunnel core %1"_s.arg(m_core->program).toStdString());
    // The user ids go through the pipe only.
    QByteArray configBytes = QJsonDocument(config).toJson(QJsonDocument::Compact);
    process->write(configBytes);
    process->closeWriteChannel();
    configBytes.fill('\0');
    QList<quint16> listening = ports;
    listening.removeAll(0);
    if (!co_await waitForInbounds(process, listening, m_settings.startTimeout) || !self)
        throw TunnelError("The delay test's core did not start");

    auto *runner = new ProbeRunner(ports, m_settings);
    runner->moveToThread(&m_probes);
    connect(runner, &ProbeRunner::measured, this, [this, &results](qsizetype index, int ms) {
        results[index].ms = ms;
        Q_EMIT measured(results.at(index));
    });
    // Relayed through an object of this thread: the coroutine must resume here, not in the runner's.
    JoinLatch finished;
    connect(runner, &ProbeRunner::finished, &finished, &JoinLatch::settled);
    connect(runner, &ProbeRunner::finished, runner, &QObject::deleteLater);
    if (!m_probes.isRunning())
        m_probes.start();
    QMetaObject::invokeMethod(runner, &ProbeRunner::start, Qt::QueuedConnection);
    co_await qCoro(&finished, &JoinLatch::settled);
    co_return results;
}

void DelayTester::stopCore()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
#ifdef Q_OS_LINUX
    m_corePeakKiB = peakResidentKiB(process->processId());
#endif
    process->disconnect(this);
    process->kill(); // it holds nothing worth a clean stop
    process->waitForFinished(2000);
    process->deleteLater();
}

#include "delay_test.moc"
