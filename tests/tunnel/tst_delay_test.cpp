/*
 * Exercises DelayTester against local VLESS server fixtures run by v2ray, with a DelayingProxy
 * holding traffic in front of the "far" server so its figure has a known floor. initTestCase
 * starts the two shared fixtures and the proxy once, and every test builds DelayTarget lists from
 * their share links, awaits measure and checks the results. The checks cover result order,
 * reachability, a timing bound, the probe and connection counts the server saw, and that the
 * tester's own core is gone afterwards. The last test keeps a CoreProcessTunnel connected
 * meanwhile to show a measurement does not touch it.
 */
#include "tunnel_test_helpers.h"
#include "delaying_proxy.h"
#include "vless_server.h"

#include "tunnel/delay_test.h"
#include "tunnel/vless_link.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace std::chrono_literals;

namespace {

// Signal 0 delivers nothing and only tests whether the process exists and may be signalled; pid
// must be positive because kill with 0 or a negative pid addresses process groups instead.
bool processExists(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Delay DelayingProxy adds in each direction, so a request through it costs at least twice this,
// 120 ms.
constexpr auto kHold = 60ms;
// Per-server limit handed to the tester; the first test's overall bound is this plus 3000 ms, 4500
// ms in all.
constexpr auto kLimit = 1500ms;

} // namespace

class TestDelayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void figuresFollowWhatUsersFeel();
    void requestsShareOneConnectionAndParallelismIsBounded();
    void runningTunnelIsLeftAlone();

private:
    // Three requests per target against m_fast's probe URL; a test whose targets point at another
    // server must replace url.
    DelayTestSettings settings(int parallel = 8) const
    {
        return {.url = m_fast->probeUrl().toString(), .requests = 3, .parallel = parallel, .perServerLimit = kLimit};
    }

    std::unique_ptr<VlessServerFixture> m_fast;
    std::unique_ptr<VlessServerFixture> m_far;
    std::unique_ptr<DelayingProxy> m_proxy;
    // Key directory passed to CoreProcessTunnel in runningTunnelIsLeftAlone.
    QTemporaryDir m_keys;
};

void TestDelayTest::initTestCase()
{
    // A QSKIP in initTestCase skips every test of the class, before any fixture is started.
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    // QSignalSpy can only record signal arguments of registered metatypes, and the spies here
    // record ServerDelay and TunnelStatus values.
    qRegisterMetaType<ServerDelay>();
    qRegisterMetaType<TunnelStatus>();
    m_fast = std::make_unique<VlessServerFixture>();
    m_far = std::make_unique<VlessServerFixture>();
    QVERIFY2(m_fast->start(), qPrintable(m_fast->errorString()));
    QVERIFY2(m_far->start(), qPrintable(m_far->errorString()));
    // The proxy forwards to m_far, so "far" links must use the proxy's port rather than m_far's
    // own.
    m_proxy = std::make_unique<DelayingProxy>(m_far->port(), kHold);
    QVERIFY(m_proxy->port() != 0);
}

// Every kind of server in one run, in an order unlike the figures': the results keep the targets'
// order, the far server's figure holds its relay's hold each way and the near one beats it, and
// dead, silent or refused ones are unreachable without holding up the rest.
void TestDelayTest::figuresFollowWhatUsersFeel()
{
    QTcpServer silent; // accepts and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    // A loopback port with nothing listening, so the "dead" link's connection is refused.
    const quint16 dead = freeLoopbackPort();
    // Each link uses a fixture's credentials pointed at a chosen port; "refused" has an empty
    // host, yet it must come back as an unreachable entry and not fail the whole run.
    const QList<DelayTarget> targets{
        {QStringLiteral("dead"), m_fast->shareLinkAt(dead, 0, QStringLiteral("dead"))},
        {QStringLiteral("far"), m_far->shareLinkAt(m_proxy->port(), 0, QStringLiteral("far"))},
        {QStringLiteral("silent"), m_fast->shareLinkAt(silent.serverPort(), 0, QStringLiteral("silent"))},
        {QStringLiteral("fast"), m_fast->shareLink(0, QStringLiteral("fast"))},
        {QStringLiteral("refused"), QStringLiteral("vless://nobody@:1")},
    };
    DelayTester tester(settings());
    QSignalSpy each(&tester, &DelayTester::measured);
    QElapsedTimer clock;
    clock.start();
    // await runs the event loop until the task completes, so the fixtures and the silent server
    // keep serving meanwhile.
    const Outcome<QList<ServerDelay>> outcome = await(tester.measure(targets));
    const qint64 took = clock.elapsed();
    QVERIFY2(outcome.value, qPrintable(outcome.error));
    const QList<ServerDelay> &delays = *outcome.value;

    // Results come back in the targets' order, so index 1 is "far", 3 is "fast", and 0, 2 and 4
    // are the unreachable ones.
    QCOMPARE(delays.size(), targets.size());
    for (qsizetype i = 0; i < targets.size(); ++i)
        QCOMPARE(delays.at(i).id, targets.at(i).id);
    const ServerDelay fast = delays.at(3);
    const ServerDelay far = delays.at(1);
    QVERIFY2(fast.reachable() && far.reachable(), qPrintable(QStringLiteral("fast %1, far %2").arg(fast.ms).arg(far.ms)));
    // The relay's holds are a floor for every counted request; a loaded machine only adds to both.
    QVERIFY2(far.ms >= 2 * kHold.count() && fast.ms < far.ms,
             qPrintable(QStringLiteral("fast %1 ms, far %2 ms").arg(fast.ms).arg(far.ms)));
    for (const int unreachable : {0, 2, 4})
        QVERIFY2(!delays.at(unreachable).reachable(), qPrintable(delays.at(unreachable).id));
    // The silent server costs one limit; everything else runs beside it.
    QVERIFY2(took < kLimit.count() + 3000, qPrintable(QStringLiteral("%1 ms").arg(took)));
    // measured fires once per target, unreachable ones included.
    QCOMPARE(each.size(), targets.size());
    // Once measure has finished the tester reports no core and is no longer running.
    QCOMPARE(tester.corePid(), 0);
    QVERIFY(!tester.isRunning());
}

void TestDelayTest::requestsShareOneConnectionAndParallelismIsBounded()
{
    VlessServerFixture server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    DelayingProxy proxy(server.port(), kHold);
    QList<DelayTarget> targets;
    // Seven targets that all reach the same server through one holding proxy, so the server's
    // counters cover every request.
    for (int i = 0; i < 7; ++i)
        targets.append({QString::number(i), server.shareLinkAt(proxy.port(), 0, QString::number(i))});
    // A bound of 3 below the 7 targets, so the tester has to queue some of them.
    DelayTestSettings slow = settings(3);
    slow.url = server.probeUrl().toString();
    DelayTester tester(slow);
    const Outcome<QList<ServerDelay>> outcome = await(tester.measure(targets));
    QVERIFY2(outcome.value, qPrintable(outcome.error));
    for (const ServerDelay &delay : *outcome.value)
        QVERIFY2(delay.reachable(), qPrintable(delay.id));
    // Three requests per target give 21 probes but only 7 connections, so each target's requests
    // share one connection; the proxy's hold keeps connections overlapping long enough for exactly
    // 3 to be active at once.
    QCOMPARE(server.probeCount(), 3 * targets.size());
    QCOMPARE(server.connectionCount(), targets.size());
    QCOMPARE(server.mostActiveAtOnce(), 3);
}

// A test while connected runs on a core of its own: the tunnel's core, port and traffic go on.
void TestDelayTest::runningTunnelIsLeftAlone()
{
    CoreProcessTunnel tunnel(fastTunnelLimits(), m_keys.path());
    QSignalSpy states(&tunnel, &TunnelPlugin::statusChanged);
    const TunnelInitOptions init;
    QCOMPARE(awaitError(tunnel.initializeVless(init)), QString());
    TunnelStartOptions start;
    start.remark = QStringLiteral("tunnel");
    start.config = vlessLinkToConfig(m_fast->shareLink());
    // The tunnel only offers its SOCKS port, which is what socksPort reads below.
    start.proxyOnly = true;
    QCOMPARE(awaitError(tunnel.startVless(start)), QString());
    const qint64 tunnelCore = tunnel.corePid();
    const quint16 socks = tunnel.socksPort();
    QVERIFY(tunnelCore > 0 && socks > 0);

    DelayTester tester(settings());
    qint64 testCore = 0;
    // Records the tester's core pid at the first measured signal, while that core is still up;
    // later signals keep the first value.
    connect(&tester, &DelayTester::measured, this, [&] { testCore = testCore ? testCore : tester.corePid(); });
    const QList<DelayTarget> targets{{QStringLiteral("fast"), m_fast->shareLink()},
                                     {QStringLiteral("far"), m_far->shareLinkAt(m_proxy->port(), 0, QStringLiteral("far"))}};
    const Outcome<QList<ServerDelay>> outcome = await(tester.measure(targets));
    QVERIFY2(outcome.value, qPrintable(outcome.error));
    QVERIFY(outcome.value->at(0).reachable() && outcome.value->at(1).reachable());

    // A nonzero pid other than the tunnel's proves the test ran on a core of its own.
    QVERIFY(testCore > 0 && testCore != tunnelCore);
    // Polled, since the test core's exit may lag behind the end of measure.
    QTRY_VERIFY(!processExists(testCore));
    QCOMPARE(tunnel.corePid(), tunnelCore);
    QCOMPARE(tunnel.socksPort(), socks);
    QCOMPARE(lastOf(states).state, TunnelState::Connected);
    // A probe through the tunnel after the measurement proves it still carries traffic.
    const Outcome<int> delay = await(tunnel.getConnectedServerDelay(m_fast->probeUrl().toString()));
    QVERIFY2(delay.value && *delay.value >= 0, qPrintable(delay.error));
    QCOMPARE(awaitError(tunnel.stopVless()), QString());
}

QTEST_GUILESS_MAIN(TestDelayTest)
#include "tst_delay_test.moc"
