/*
 * Drives a real tunnel core process against a local VLESS server fixture and checks the status
 * events, port, pid, probe delays and refusals it reports. Each test builds a CoreProcessTunnel
 * with shortened limits and the key directory shared by the whole case, initializes it, then
 * starts it with options made from a share link. Probes go through the tunnel to the fixture's
 * endpoint, and the fixture's probe count shows whether a request really reached it. The whole
 * case is skipped when no v2ray program is found.
 */
#include "tunnel_test_helpers.h"
#include "vless_server.h"

#include "tunnel/core_process_tunnel.h"
#include "tunnel/vless_link.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace std::chrono_literals;

namespace {

// The remark comes from parsing the link and the config from converting it; refusedConfigurations
// sets only the config instead.
TunnelStartOptions startOptions(const QString &link)
{
    TunnelStartOptions options;
    options.remark = parseVlessLink(link).remark;
    options.config = vlessLinkToConfig(link);
    options.disconnectButtonName = QStringLiteral("Disconnect");
    return options;
}

// The state carried by each statusChanged emission, in order, so a test can compare sequences such
// as Connecting then Connected.
QList<TunnelState> statesOf(const QSignalSpy &spy)
{
    QList<TunnelState> states;
    for (const QList<QVariant> &arguments : spy)
        states.append(arguments.at(0).value<TunnelStatus>().state);
    return states;
}

// Collects every message the code under test writes to the log.
QStringList *g_log = nullptr;
// Appends each message while g_log points at a list and drops it while g_log is null; the test
// installs it only around the start it checks and then restores the previous handler.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_log)
        g_log->append(message);
}

} // namespace

class TestCoreProcessTunnel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A skip here skips every test of the class; the registration lets QSignalSpy hold
    // TunnelStatus arguments, which statesOf reads back with value<TunnelStatus>().
    void initTestCase();
    void startProveStop_data();
    void startProveStop();
    void stoppedServerGivesNegativeDelay();
    void killedCoreReportsDisconnected();
    void refusedConfigurations_data();
    void refusedConfigurations();
    void userIdStaysOutOfErrorsAndLog();

private:
    // One temporary directory for the whole case, handed to every tunnel and removed by
    // QTemporaryDir when the test object is destroyed.
    QTemporaryDir m_keys;
};

void TestCoreProcessTunnel::initTestCase()
{
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    qRegisterMetaType<TunnelStatus>();
}

void TestCoreProcessTunnel::startProveStop_data()
{
    QTest::addColumn<QString>("network");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("ws") << "ws";
}

void TestCoreProcessTunnel::startProveStop()
{
    QFETCH(QString, network);
    // A fresh random user id for each row, with the transport the row names.
    VlessServerFixture server({QUuid::createUuid().toString(QUuid::WithoutBraces)}, network);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    CoreProcessTunnel tunnel(fastTunnelLimits(), m_keys.path());
    QSignalSpy events(&tunnel, &TunnelPlugin::statusChanged);

    // awaitError yields an empty string on success, so each comparison with QString() asserts that
    // the step succeeded.
    QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
    QVERIFY(!tunnel.coreName().isEmpty());
    QCOMPARE(await(tunnel.requestPermission()).value, std::optional<bool>(true));
    QCOMPARE(awaitError(tunnel.startVless(startOptions(server.shareLink()))), QString());
    // Only the first two events are compared, since ticks may already have followed them.
    QCOMPARE(statesOf(events).mid(0, 2), (QList<TunnelState>{TunnelState::Connecting, TunnelState::Connected}));
    QVERIFY(tunnel.socksPort() != 0);
    QVERIFY(tunnel.corePid() > 0);

    // A present value means the probe call completed; only a non-negative one means the endpoint
    // answered through the tunnel.
    const Outcome<int> delay = await(tunnel.getConnectedServerDelay(server.probeUrl().toString()));
    QVERIFY2(delay.value.has_value(), qPrintable(delay.error));
    QVERIFY2(*delay.value >= 0, qPrintable(QString::number(*delay.value)));
    QCOMPARE(server.probeCount(), 1); // the 204 really came through the tunnel

    // The next ticks carry the traffic of the probe and, after a second, the connected time.
    QTRY_VERIFY(lastOf(events).downloadTotal > 0 && lastOf(events).uploadTotal > 0);
    QTRY_VERIFY_WITH_TIMEOUT(lastOf(events).durationSeconds >= 1, 5000);
    QCOMPARE(lastOf(events).state, TunnelState::Connected);

    // Stopping must end on Disconnecting then Disconnected and reset the port and pid to zero.
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
    QCOMPARE(statesOf(events).mid(events.size() - 2),
             (QList<TunnelState>{TunnelState::Disconnecting, TunnelState::Disconnected}));
    QCOMPARE(tunnel.socksPort(), quint16(0));
    QCOMPARE(tunnel.corePid(), 0);
    QVERIFY(lastOf(events).downloadTotal > 0); // the totals outlive the core
    // Nothing runs any more: a probe now reports no traffic.
    QCOMPARE(await(tunnel.getConnectedServerDelay(server.probeUrl().toString())).value, std::optional<int>(-1));
    QCOMPARE(awaitError(tunnel.stopVless()), QString()); // stopping twice is harmless
}

void TestCoreProcessTunnel::stoppedServerGivesNegativeDelay()
{
    VlessServerFixture server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    CoreProcessTunnel tunnel(fastTunnelLimits(), m_keys.path());
    QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
    QCOMPARE(awaitError(tunnel.startVless(startOptions(server.shareLink()))), QString());

    // With the server gone, the probe still completes with a value, but a negative one, and the
    // fixture counts no request.
    server.stopServer();
    const Outcome<int> delay = await(tunnel.getConnectedServerDelay(server.probeUrl().toString()));
    QVERIFY2(delay.value.has_value(), qPrintable(delay.error));
    QVERIFY(*delay.value < 0);
    QCOMPARE(server.probeCount(), 0);

    // A 404 from the endpoint is no proof either, and a wrong user id never gets through.
    QVERIFY(server.start());
    // The same server again, but probed at a path the fixture does not treat as the probe
    // endpoint.
    QUrl elsewhere = server.probeUrl();
    elsewhere.setPath(QStringLiteral("/other"));
    QCOMPARE(awaitError(tunnel.startVless(startOptions(server.shareLink()))), QString());
    QCOMPARE(await(tunnel.getConnectedServerDelay(elsewhere.toString())).value, std::optional<int>(-1));
    // The link's user id is replaced by a random one the server does not know; starting still
    // succeeds and only the probe shows -1.
    QString stranger = server.shareLink();
    stranger.replace(server.userIds().first(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    QCOMPARE(awaitError(tunnel.startVless(startOptions(stranger))), QString());
    QCOMPARE(await(tunnel.getConnectedServerDelay(server.probeUrl().toString())).value, std::optional<int>(-1));
    QCOMPARE(server.probeCount(), 0);
}

void TestCoreProcessTunnel::killedCoreReportsDisconnected()
{
    VlessServerFixture server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    CoreProcessTunnel tunnel(fastTunnelLimits(), m_keys.path());
    QSignalSpy events(&tunnel, &TunnelPlugin::statusChanged);
    QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
    QCOMPARE(awaitError(tunnel.startVless(startOptions(server.shareLink()))), QString());
    // The debug line is both expected and kept out of the output; QtTest fails the test if it
    // never comes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("CoreProcessTunnel: the tunnel core exited on its own"));

    // The core is killed from outside, so it ends without the tunnel asking; kill returns 0 once
    // the signal was sent.
    QVERIFY(::kill(pid_t(tunnel.corePid()), SIGKILL) == 0);
    QTRY_COMPARE(lastOf(events).state, TunnelState::Disconnected);
    QVERIFY(!statesOf(events).contains(TunnelState::Disconnecting)); // nobody asked it to stop
    QCOMPARE(tunnel.corePid(), 0);
    QCOMPARE(tunnel.socksPort(), quint16(0));

    // The tunnel starts again afterwards.
    QCOMPARE(awaitError(tunnel.startVless(startOptions(server.shareLink()))), QString());
    QVERIFY(*await(tunnel.getConnectedServerDelay(server.probeUrl().toString())).value >= 0);
}

void TestCoreProcessTunnel::refusedConfigurations_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("v2rayOnly");
    // A random id keeps each config valid apart from the feature the row tests.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QTest::newRow("not JSON") << "{nope" << "not a JSON object" << false;
    QTest::newRow("no proxy outbound") << R"({"outbounds":[{"tag":"direct","protocol":"freedom"}]})"
                                       << "no \"proxy\" outbound" << false;
    // Rows marked v2rayOnly are refused only by a V2Ray 4 core and are skipped on any other.
    QTest::newRow("REALITY on V2Ray")
        << vlessLinkToConfig(QStringLiteral("vless://%1@127.0.0.1:9?security=reality&sni=a.com"
                                          "&pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw").arg(id))
        << "REALITY security needs the Xray core; the tunnel core found is V2Ray 4." << true;
    QTest::newRow("flow on V2Ray")
        << vlessLinkToConfig(QStringLiteral("vless://%1@127.0.0.1:9?security=tls&flow=xtls-rprx-vision").arg(id))
        << "VLESS flow 'xtls-rprx-vision' needs the Xray core" << true;
    QTest::newRow("gRPC on V2Ray 4.34")
        << vlessLinkToConfig(QStringLiteral("vless://%1@127.0.0.1:9?security=tls&type=grpc&serviceName=s").arg(id))
        << "gRPC transport needs Xray or V2Ray 4.36 or newer" << true;
}

void TestCoreProcessTunnel::refusedConfigurations()
{
    QFETCH(QString, config);
    QFETCH(QString, reason);
    QFETCH(bool, v2rayOnly);
    CoreProcessTunnel tunnel(fastTunnelLimits(), m_keys.path());
    QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
    if (v2rayOnly && !tunnel.coreName().startsWith(QStringLiteral("V2Ray 4")))
        QSKIP("the core found can do this");
    QSignalSpy events(&tunnel, &TunnelPlugin::statusChanged);
    TunnelStartOptions options;
    options.config = config;
    // The options carry only the config; the row's reason needs to appear only as a substring of
    // the error.
    const QString error = awaitError(tunnel.startVless(options));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // No status events and no pid show that the refusal came before any process was launched.
    QCOMPARE(events.size(), 0); // refused before anything started
    QCOMPARE(tunnel.corePid(), 0);
}

void TestCoreProcessTunnel::userIdStaysOutOfErrorsAndLog()
{
    // v2ray 4 rejects an id that is not a UUID and names it in its error output.
    const QString secretId = QStringLiteral("secret-not-a-uuid-4711");
    const QString link = QStringLiteral("vless://%1@127.0.0.1:9?security=none").arg(secretId);
    CoreProcessTunnel tunnel(fastTunnelLimits(), m_keys.path());
    QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
    if (!tunnel.coreName().startsWith(QStringLiteral("V2Ray")))
        QSKIP("only V2Ray refuses such an id");

    QStringList log;
    g_log = &log;
    // Every message logged during the start and the core's exit lands in the local list.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QString error = awaitError(tunnel.startVless(startOptions(link)));
    QTest::qWait(100); // let the core's exit be handled and logged
    qInstallMessageHandler(previous);
    g_log = nullptr;

    // The error keeps the core's complaint but shows the placeholder where the id stood.
    QVERIFY2(error.startsWith(QStringLiteral("The tunnel core did not start: ")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("invalid UUID: <user id>")), qPrintable(error));
    QVERIFY(!error.contains(secretId));
    // No collected log line may carry the id either.
    for (const QString &line : std::as_const(log))
        QVERIFY2(!line.contains(secretId), qPrintable(line));
}

QTEST_GUILESS_MAIN(TestCoreProcessTunnel)
#include "tst_core_process_tunnel.moc"
