// The whole device through the tunnel, the way a user meets it: an "internet" namespace with a web
// server, dnsmasq and a real VLESS server (v2ray), a client namespace with the client's tunnel and
// tovra-netd. Programs that know nothing of a proxy (curl, the system resolver) are run in the
// client namespace; what arrives on the internet side, and from where, is watched there: anything
// from the client but the tunnel's own connections to the VLESS server's port is a leak.

#include "network_lab.h"
#include "tunnel_test_helpers.h"
#include "vless_server.h"

#include "tunnel/core_process_tunnel.h"
#include "tunnel/vless_link.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr quint16 kWebPort = 8080;
constexpr quint16 kUdpPort = 9999;
const QString kName = u"tovra.test"_s;
const QString kNameAddress = u"10.77.0.50"_s;

CoreProcessTunnelLimits testLimits()
{
    CoreProcessTunnelLimits limits;
    limits.probeTimeout = 5s;
    limits.stopGracePeriod = 500ms;
    limits.statusTick = 100ms;
    limits.startTimeout = 10s;
    return limits;
}

TunnelStartOptions wholeDevice(const QString &link)
{
    TunnelStartOptions options;
    options.remark = u"Lab"_s;
    options.config = vlessLinkToConfig(link);
    options.proxyOnly = false;
    return options;
}

// Qt's own complaints while a test runs (the core's counters are read through Qt's HTTP/2 client).
QStringList g_qtMessages;
QtMessageHandler g_previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_qtMessages.append(message);
    g_previousHandler(type, context, message);
}

QHostAddress plainAddress(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4) : address;
}

} // namespace

class TestDeviceTunnel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void captureCarriesProgramsWithoutProxySettings();
    void disconnectRemovesTheTableAndDirectTrafficWorks();
    void killSwitchLetsNothingOutWhenTheTunnelIsGone();
    void switchingServersLetsNothingOutBetweenRuns_data();
    void switchingServersLetsNothingOutBetweenRuns();
    void serverAddressPassesOnlyOnTheTunnelPort_data();
    void serverAddressPassesOnlyOnTheTunnelPort();
    void helperRestartGetsItsRulesBack_data();
    void helperRestartGetsItsRulesBack();
    void withoutTheHelperTheTunnelStaysProxyOnly();
    void supportToolRunsTheWholeDeviceUntilStopped();

private:
    // Runs `command` in the client namespace as an ordinary program would (its resolv.conf too).
    int inClient(const QStringList &command, QByteArray *output = nullptr)
    {
        return m_network->client.run(command, output, 20000);
    }
    int fetch(const QString &host, QByteArray *output = nullptr)
    {
        const QString url = host.contains(u':') ? u"http://[%1]:%2/"_s.arg(host).arg(kWebPort)
                                                : u"http://%1:%2/"_s.arg(host).arg(kWebPort);
        return inClient({u"curl"_s, u"-s"_s, u"--max-time"_s, u"10"_s, url}, output);
    }
    int resolve(QByteArray *output = nullptr) { return inClient({u"getent"_s, u"ahostsv4"_s, kName}, output); }
    // A datagram to the internet side, sent by the test itself from the client namespace.
    void sendDatagram(const QString &host)
    {
        QUdpSocket socket;
        socket.writeDatagram("leak?", QHostAddress(host), kUdpPort);
    }
    bool tableExists()
    {
        return inClient({u"nft"_s, u"list"_s, u"table"_s, u"inet"_s, u"tovra"_s}) == 0;
    }
    // What the helper says it holds, asked over a connection of the test's own.
    QJsonObject helperStatus()
    {
        QLocalSocket socket;
        socket.connectToServer(m_socket);
        if (!socket.waitForConnected(5000))
            return {};
        socket.write(R"({"command":"status"})" "\n");
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(5000))
                return {};
        }
        return QJsonDocument::fromJson(socket.readLine()).object();
    }
    // Packets that reached the internet side from the client other than to the VLESS server.
    qint64 leakedPackets();
    void resetLeakCounter();
    // Counts what reaches the internet side from the client other than the tunnel to the VLESS
    // server's port.
    bool watchInternetSide();
    // Starts tovra-netd in the client namespace, serving the test's own uid.
    void startHelper();

    std::unique_ptr<lab::Network> m_network;
    std::unique_ptr<lab::Entered> m_inClient;
    QTemporaryDir m_dir;
    QString m_socket;
    QTcpServer m_web;
    QList<QHostAddress> m_webPeers;
    std::unique_ptr<QProcess> m_dnsmasq;
    QByteArray m_dnsLog;
    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<QProcess> m_helper;
};

void TestDeviceTunnel::initTestCase()
{
    qRegisterMetaType<TunnelStatus>();
    const QString why =
        lab::Network::unavailableReason({u"ip"_s, u"nft"_s, u"dnsmasq"_s, u"curl"_s, u"getent"_s, u"v2ray"_s});
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    m_network = std::make_unique<lab::Network>();
    if (!m_network->isReady())
        QSKIP(qPrintable(u"network namespaces are not permitted here: "_s + m_network->errorString()));
    QVERIFY(m_network->client.setResolver(lab::kInternetHost));
    m_socket = m_dir.filePath(u"netd.sock"_s);

    // The internet side: a web server that notes who came, dnsmasq, the VLESS server, and a counter
    // of everything the client sends there except to the VLESS server.
    {
        const lab::Entered inInternet(m_network->internet);
        QVERIFY(inInternet.isValid());
        QVERIFY(m_web.listen(QHostAddress::Any, kWebPort));
        m_vless = std::make_unique<VlessServerFixture>();
        m_vless->placeAt(lab::kServerHost, m_network->internet.exec());
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    }
    connect(&m_web, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_web.nextPendingConnection()) {
            m_webPeers.append(plainAddress(socket->peerAddress()));
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });

    m_dnsmasq = std::make_unique<QProcess>();
    m_dnsmasq->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_dnsmasq.get(), &QProcess::readyRead, this, [this] { m_dnsLog += m_dnsmasq->readAll(); });
    m_dnsmasq->start(u"ip"_s, m_network->internet.exec().mid(1) + QStringList{
        u"dnsmasq"_s, u"--keep-in-foreground"_s, u"--no-resolv"_s, u"--no-hosts"_s, u"--conf-file=/dev/null"_s,
        u"--pid-file="_s, u"--user=root"_s, u"--bind-interfaces"_s, u"--listen-address=10.77.0.1"_s,
        u"--address=/tovra.test/10.77.0.50"_s, u"--log-queries"_s, u"--log-facility=-"_s});
    QVERIFY(m_dnsmasq->waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(m_dnsLog.contains("started"), 10000);

    QVERIFY(watchInternetSide());

    // From here the test thread lives in the client namespace: the tunnel's core and the helper
    // start there.
    m_inClient = std::make_unique<lab::Entered>(m_network->client);
    QVERIFY(m_inClient->isValid());
}

void TestDeviceTunnel::init()
{
    if (!m_network)
        QSKIP("no network lab");
    m_webPeers.clear();
    m_dnsLog.clear();
    startHelper();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_socket), 10000);
}

void TestDeviceTunnel::cleanup()
{
    if (m_helper) {
        m_helper->terminate();
        m_helper->waitForFinished(10000);
        m_helper.reset();
    }
    if (m_vless && !m_vless->isServerRunning()) {
        {
            const lab::Entered inInternet(m_network->internet);
            m_vless->start();
        }
        watchInternetSide(); // the server's port changed
    }
}

void TestDeviceTunnel::cleanupTestCase()
{
    m_inClient.reset();
    m_vless.reset();
    if (m_dnsmasq) {
        m_dnsmasq->kill();
        m_dnsmasq->waitForFinished(5000);
    }
    m_network.reset();
}

void TestDeviceTunnel::startHelper()
{
    QFile::remove(m_socket);
    m_helper = std::make_unique<QProcess>();
    m_helper->setProcessChannelMode(QProcess::ForwardedChannels);
    m_helper->start(qEnvironmentVariable("TOVRA_NETD"), {u"--user"_s, u"0"_s, u"--socket"_s, m_socket});
}

qint64 TestDeviceTunnel::leakedPackets()
{
    return lab::leakedPackets(*m_network);
}

bool TestDeviceTunnel::watchInternetSide()
{
    return lab::watchLeaks(*m_network, m_vless->port());
}

void TestDeviceTunnel::resetLeakCounter()
{
    lab::resetLeaks(*m_network);
}

void TestDeviceTunnel::captureCarriesProgramsWithoutProxySettings()
{
    g_qtMessages.clear();
    g_previousHandler = qInstallMessageHandler(recordMessage);
    const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
    CoreProcessTunnel tunnel(testLimits(), m_dir.path(), nullptr, m_socket);
    QSignalSpy events(&tunnel, &TunnelPlugin::statusChanged);
    QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
    tunnel.setDnsResolver(lab::kInternetHost);
    QCOMPARE(awaitError(tunnel.startVless(wholeDevice(m_vless->shareLink()))), QString());
    QCOMPARE(tunnel.scope(), TunnelScope::WholeDevice);
    QVERIFY(tableExists());
    resetLeakCounter();

    QByteArray page;
    QCOMPARE(fetch(lab::kInternetHost, &page), 0);
    QCOMPARE(page, "hello"_ba);
    // The traffic figures count what the capture carried, which never passed the SOCKS port.
    QTRY_VERIFY_WITH_TIMEOUT(lastOf(events).downloadTotal >= page.size() && lastOf(events).uploadTotal > 0, 5000);
    // Read quietly: a reading a tick must not make Qt's HTTP/2 client complain about its cache.
    const auto caching = [](const QString &message) { return message.contains(u"caching"_s); };
    QVERIFY2(std::none_of(g_qtMessages.cbegin(), g_qtMessages.cend(), caching), qPrintable(g_qtMessages.join(u'\n')));
    QCOMPARE(m_webPeers.size(), 1);
    // From the VLESS server's side of the internet, never from the client itself.
    QVERIFY2(m_webPeers.first() != QHostAddress(lab::kClientHost), qPrintable(m_webPeers.first().toString()));
    // IPv6 TCP is held back (refused at once, so programs fall back to IPv4), never sent around.
    QVERIFY(fetch(lab::kInternetHost6) != 0);
    QCOMPARE(m_webPeers.size(), 1);

    QByteArray answer;
    QCOMPARE(resolve(&answer), 0);
    QVERIFY2(answer.contains(kNameAddress.toLatin1()), answer.constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_dnsLog.contains("query[A] tovra.test from"), 5000);
    QVERIFY2(!m_dnsLog.contains("from 10.77.0.2"), m_dnsLog.constData());

    // Other UDP is held back while captured, never sent around the tunnel.
    sendDatagram(lab::kInternetHost);
    sendDatagram(lab::kInternetHost6);
    QCOMPARE(leakedPackets(), 0);

    QCOMPARE(awaitError(tunnel.stopVless()), QString());
}

void TestDeviceTunnel::disconnectRemovesTheTableAndDirectTrafficWorks()
{
    CoreProcessTunnel tunnel(testLimits(), m_dir.path(), nullptr, m_socket);
    tunnel.setDnsResolver(lab::kInternetHost);
    QCOMPARE(awaitError(tunnel.startVless(wholeDevice(m_vless->shareLink()))), QString());
    QVERIFY(tableExists());
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
    QVERIFY(!tableExists());

    m_webPeers.clear();
    QByteArray page;
    QCOMPARE(fetch(lab::kInternetHost, &page), 0);
    QCOMPARE(m_webPeers, QList<QHostAddress>{QHostAddress(lab::kClientHost)});
    QCOMPARE(resolve(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_dnsLog.contains("from 10.77.0.2"), 5000);
}

void TestDeviceTunnel::killSwitchLetsNothingOutWhenTheTunnelIsGone()
{
    CoreProcessTunnel tunnel(testLimits(), m_dir.path(), nullptr, m_socket);
    tunnel.setDnsResolver(lab::kInternetHost);
    tunnel.setKillSwitch(true);
    QSignalSpy statuses(&tunnel, &TunnelPlugin::statusChanged);
    const TunnelInitOptions options; // named: gcc 12 destroys a braced temporary in a co_await twice
    QCOMPARE(awaitError(tunnel.initializeVless(options)), QString());
    QCOMPARE(awaitError(tunnel.startVless(wholeDevice(m_vless->shareLink()))), QString());

    // The server goes away: what the core takes in goes nowhere.
    {
        const lab::Entered inInternet(m_network->internet);
        m_vless->stopServer();
    }
    resetLeakCounter();
    QVERIFY(fetch(lab::kInternetHost) != 0);
    QVERIFY(resolve() != 0);
    QCOMPARE(leakedPackets(), 0);

    // The core dies too: the user still wants the tunnel.
    ::kill(pid_t(tunnel.corePid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(!statuses.isEmpty()
                                 && statuses.last().at(0).value<TunnelStatus>().state == TunnelState::Disconnected,
                             10000);
    resetLeakCounter();
    m_webPeers.clear();
    QVERIFY(fetch(lab::kInternetHost) != 0);
    QVERIFY(fetch(lab::kInternetHost6) != 0);
    QVERIFY(resolve() != 0);
    sendDatagram(lab::kInternetHost);
    sendDatagram(lab::kInternetHost6);
    QCOMPARE(leakedPackets(), 0);
    QVERIFY(m_webPeers.isEmpty());
    QVERIFY(!m_dnsLog.contains("query["));

    // The user disconnects: the kill switch lifts.
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
    QVERIFY(!tableExists());
    QCOMPARE(fetch(lab::kInternetHost), 0);
}

void TestDeviceTunnel::switchingServersLetsNothingOutBetweenRuns_data()
{
    QTest::addColumn<bool>("killSwitch");
    QTest::newRow("kill switch off") << false;
    QTest::newRow("kill switch on") << true;
}

void TestDeviceTunnel::switchingServersLetsNothingOutBetweenRuns()
{
    QFETCH(bool, killSwitch);
    // The core of the next run waits at a gate the test holds, so the moment between the two runs
    // lasts as long as the test looks at it.
    const QString gate = m_dir.filePath(u"core.gate"_s);
    const QString gatedCore = m_dir.filePath(u"gated-core"_s);
    {
        QFile script(gatedCore);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(u"#!/bin/sh\n[ \"$1\" = -version ] || while [ -e '%1' ]; do sleep 0.02; done\nexec v2ray \"$@\"\n"_s
                         .arg(gate).toUtf8());
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    qputenv("TOVRA_CORE", QFile::encodeName(gatedCore));
    const auto restore = qScopeGuard([] { qunsetenv("TOVRA_CORE"); });

    CoreProcessTunnel tunnel(testLimits(), m_dir.path(), nullptr, m_socket);
    tunnel.setDnsResolver(lab::kInternetHost);
    tunnel.setKillSwitch(killSwitch);
    QCOMPARE(awaitError(tunnel.startVless(wholeDevice(m_vless->shareLink()))), QString());
    const qint64 firstCore = tunnel.corePid();

    QVERIFY(QFile(gate).open(QIODevice::WriteOnly));
    QCoro::Task<void> switching = tunnel.startVless(wholeDevice(m_vless->shareLink()));
    QTRY_VERIFY_WITH_TIMEOUT(tunnel.corePid() != 0 && tunnel.corePid() != firstCore, 10000);
    QVERIFY(::kill(pid_t(firstCore), 0) != 0); // the first run has ended
    resetLeakCounter();
    m_webPeers.clear();
    QVERIFY(tableExists());
    QVERIFY(fetch(lab::kInternetHost) != 0);
    QVERIFY(resolve() != 0);
    QCOMPARE(leakedPackets(), 0);
    QVERIFY(m_webPeers.isEmpty());

    QVERIFY(QFile::remove(gate));
    QCOMPARE(awaitError(std::move(switching)), QString());
    QCOMPARE(tunnel.scope(), TunnelScope::WholeDevice);
    QCOMPARE(fetch(lab::kInternetHost), 0);
    QCOMPARE(m_webPeers.size(), 1);
    QVERIFY(m_webPeers.first() != QHostAddress(lab::kClientHost));
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
    QVERIFY(!tableExists());
}

void TestDeviceTunnel::serverAddressPassesOnlyOnTheTunnelPort_data()
{
    QTest::addColumn<bool>("coreRuns");
    QTest::newRow("captured") << true;
    QTest::newRow("kill switch held, core gone") << false;
}

void TestDeviceTunnel::serverAddressPassesOnlyOnTheTunnelPort()
{
    QFETCH(bool, coreRuns);
    // The machine's resolver sits on the VPN server's own address, and the web server answers there
    // too: neither may be reached beside the tunnel.
    QVERIFY(m_network->client.setResolver(lab::kServerHost));
    const auto restoreResolver = qScopeGuard([this] { m_network->client.setResolver(lab::kInternetHost); });
    CoreProcessTunnel tunnel(testLimits(), m_dir.path(), nullptr, m_socket);
    QSignalSpy statuses(&tunnel, &TunnelPlugin::statusChanged);
    tunnel.setDnsResolver(lab::kInternetHost);
    tunnel.setKillSwitch(true);
    const TunnelInitOptions options; // named: gcc 12 destroys a braced temporary in a co_await twice
    QCOMPARE(awaitError(tunnel.initializeVless(options)), QString());
    QCOMPARE(awaitError(tunnel.startVless(wholeDevice(m_vless->shareLink()))), QString());
    if (!coreRuns) {
        ::kill(pid_t(tunnel.corePid()), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(lastOf(statuses).state, TunnelState::Disconnected, 10000);
    }
    resetLeakCounter();
    m_webPeers.clear();
    QByteArray answer;
    const int resolved = resolve(&answer);
    const int fetched = fetch(lab::kServerHost);
    QCOMPARE(leakedPackets(), 0);
    if (coreRuns) {
        // Both through the tunnel: the query to the resolver the tunnel uses, the page from the
        // server's side.
        QCOMPARE(resolved, 0);
        QVERIFY2(answer.contains(kNameAddress.toLatin1()), answer.constData());
        QCOMPARE(fetched, 0);
        QCOMPARE(m_webPeers.size(), 1);
        QVERIFY2(m_webPeers.first() != QHostAddress(lab::kClientHost), qPrintable(m_webPeers.first().toString()));
    } else {
        QVERIFY(resolved != 0);
        QVERIFY(fetched != 0);
        QVERIFY(m_webPeers.isEmpty());
    }
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
}

void TestDeviceTunnel::helperRestartGetsItsRulesBack_data()
{
    QTest::addColumn<int>("stopSignal");
    QTest::addColumn<bool>("helperReturns");
    QTest::newRow("crashed, restarted by systemd") << int(SIGKILL) << true;
    QTest::newRow("stopped and started again (an upgrade)") << int(SIGTERM) << true;
    QTest::newRow("stopped for good") << int(SIGTERM) << false;
}

void TestDeviceTunnel::helperRestartGetsItsRulesBack()
{
    QFETCH(int, stopSignal);
    QFETCH(bool, helperReturns);
    CoreProcessTunnelLimits limits = testLimits();
    limits.helperReturn = helperReturns ? 15s : 300ms;
    CoreProcessTunnel tunnel(limits, m_dir.path(), nullptr, m_socket);
    QSignalSpy scopes(&tunnel, &TunnelPlugin::scopeChanged);
    tunnel.setDnsResolver(lab::kInternetHost);
    tunnel.setKillSwitch(true);
    QCOMPARE(awaitError(tunnel.startVless(wholeDevice(m_vless->shareLink()))), QString());
    QCOMPARE(tunnel.scope(), TunnelScope::WholeDevice);
    scopes.clear();

    ::kill(pid_t(m_helper->processId()), stopSignal);
    QVERIFY(m_helper->waitForFinished(10000));
    if (!helperReturns) {
        // The client says so instead of claiming the whole device.
        QTRY_COMPARE_WITH_TIMEOUT(tunnel.scope(), TunnelScope::ProxyOnlyHelperLost, 10000);
        QCOMPARE(scopes.count(), 1);
        QCOMPARE(awaitError(tunnel.stopVless()), QString());
        return;
    }
    // The new helper starts with no table (it clears a crash's leftovers before it listens).
    startHelper();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_socket), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(helperStatus().value(u"capture"_s).toBool(), true, 10000);
    QCOMPARE(helperStatus().value(u"killSwitch"_s).toBool(), true);
    QByteArray rules;
    inClient({u"nft"_s, u"list"_s, u"table"_s, u"inet"_s, u"tovra"_s}, &rules);
    QVERIFY2(rules.contains("redirect to :") && rules.contains("reject"), rules.constData());
    QCOMPARE(tunnel.scope(), TunnelScope::WholeDevice);
    QCOMPARE(scopes.count(), 0);
    // Carried again, and only through the tunnel.
    resetLeakCounter();
    m_webPeers.clear();
    QCOMPARE(fetch(lab::kInternetHost), 0);
    QCOMPARE(m_webPeers.size(), 1);
    QVERIFY(m_webPeers.first() != QHostAddress(lab::kClientHost));
    QCOMPARE(leakedPackets(), 0);
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
    QVERIFY(!tableExists());
}

void TestDeviceTunnel::withoutTheHelperTheTunnelStaysProxyOnly()
{
    CoreProcessTunnel tunnel(testLimits(), m_dir.path(), nullptr, m_dir.filePath(u"missing.sock"_s));
    QSignalSpy scope(&tunnel, &TunnelPlugin::scopeChanged);
    QCOMPARE(awaitError(tunnel.startVless(wholeDevice(m_vless->shareLink()))), QString());
    QCOMPARE(tunnel.scope(), TunnelScope::ProxyOnlyNoHelper);
    QCOMPARE(scope.size(), 1);
    QVERIFY(!tableExists());
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
}

void TestDeviceTunnel::supportToolRunsTheWholeDeviceUntilStopped()
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TOVRA_NETD_SOCKET"_s, m_socket);
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray said;
    connect(&tool, &QProcess::readyRead, this, [&] { said += tool.readAll(); });
    tool.start(qEnvironmentVariable("TOVRA_TUNNEL_TOOL"),
               {u"run"_s, m_vless->shareLink(), u"--whole-device"_s, u"--dns"_s, lab::kInternetHost});
    QTRY_VERIFY2_WITH_TIMEOUT(said.contains("Press Ctrl+C"), said.constData(), 15000);
    QVERIFY2(said.contains("Carries: the whole device"), said.constData());
    QByteArray page;
    QCOMPARE(fetch(lab::kInternetHost, &page), 0);
    QCOMPARE(page, "hello"_ba);
    QVERIFY(m_webPeers.last() != QHostAddress(lab::kClientHost));

    tool.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(tool.state(), QProcess::NotRunning, 15000);
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(!tableExists());
}

QTEST_GUILESS_MAIN(TestDeviceTunnel)
#include "tst_device_tunnel.moc"
