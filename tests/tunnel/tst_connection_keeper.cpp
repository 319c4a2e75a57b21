// The keeper's state machine over the scripted tunnel, with its figures shortened to milliseconds.
// Time is only ever bounded from below here, with the 5 % that Qt's coarse timers may fire early,
// so a loaded machine makes these tests slower, not wrong.

#include "scripted_tunnel_plugin.h"
#include "tunnel/connection_keeper.h"
#include "tunnel/plugin_keeper_actions.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono;
using namespace Qt::StringLiterals;

namespace {

KeeperLimits shortLimits()
{
    KeeperLimits limits;
    limits.stallAfter = milliseconds(150);
    limits.silenceAfter = milliseconds(400);
    limits.healthProbeGap = milliseconds(20);
    limits.fastProbeEvery = milliseconds(30);
    limits.fastProbeFor = milliseconds(200);
    limits.slowProbeEvery = milliseconds(120);
    limits.restartBackOff = {milliseconds(40), milliseconds(80), milliseconds(160)};
    limits.steadyAfter = milliseconds(300);
    return limits;
}

// The plugin actions, recording when each call came and what a restart asked for.
class RecordingActions : public PluginKeeperActions
{
public:
    using PluginKeeperActions::PluginKeeperActions;
    QList<qint64> probesAt, restartsAt;
    QList<bool> renewals;
    int failovers = 0;
    bool canFailOver = false;
    QElapsedTimer clock;

    QCoro::Task<int> probe() override
    {
        probesAt.append(clock.elapsed());
        co_return co_await PluginKeeperActions::probe();
    }
    QCoro::Task<void> restart(bool renew) override
    {
        restartsAt.append(clock.elapsed());
        renewals.append(renew);
        co_await PluginKeeperActions::restart(renew);
    }
    QCoro::Task<bool> failover() override
    {
        ++failovers;
        co_return canFailOver;
    }
};

// Each gap between the recorded moments, in order.
// The least a wait of `ms` lasts: coarse timers may end up to 5 % early, the clock reads whole ms.
qint64 atLeast(qint64 ms)
{
    return ms * 95 / 100 - 1;
}

QList<qint64> gapsOf(const QList<qint64> &moments)
{
    QList<qint64> gaps;
    for (qsizetype i = 1; i < moments.size(); ++i)
        gaps.append(moments.at(i) - moments.at(i - 1));
    return gaps;
}

struct Rig
{
    explicit Rig(KeeperLimits limits = shortLimits())
        : actions(plugin, TunnelStartOptions{}, u"http://127.0.0.1:9/generate_204"_s),
          keeper(actions, std::move(limits))
    {
        actions.clock.start();
        // Status events flow once the tunnel was initialised; the owner hands them to the keeper.
        const TunnelInitOptions init;
        plugin.initializeVless(init);
        QObject::connect(&plugin, &TunnelPlugin::statusChanged, &keeper, &ConnectionKeeper::onStatus);
    }
    // Plugin calls other than the initialisation.
    int tunnelCalls() const { return int(plugin.calls().size()) - plugin.count(u"initializeVless"_s); }

    // A tick of the tunnel with these totals.
    void tick(qint64 up, qint64 down)
    {
        plugin.pushStatus(QVariantMap{{u"state"_s, u"CONNECTED"_s}, {u"upload"_s, up}, {u"download"_s, down}});
    }
    // Ticks every `every` ms for `forMs`, the totals growing as asked.
    void ticks(int forMs, qint64 upStep, qint64 downStep, int every = 20)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < forMs) {
            up += upStep;
            down += downStep;
            tick(up, down);
            QTest::qWait(every);
        }
    }
    // Enters reconnecting through a core that ended on its own.
    // (A tick first: the stream delivers a repeated event once.)
    void coreDies()
    {
        tick(up, down);
        plugin.pushStatus(TunnelState::Disconnected);
    }

    ScriptedTunnelPlugin plugin;
    RecordingActions actions;
    ConnectionKeeper keeper;
    qint64 up = 0, down = 0;
};

} // namespace

Q_DECLARE_METATYPE(KeeperCause)

class TestConnectionKeeper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        qRegisterMetaType<KeeperCause>();
    }
    void watchProbesOnlyWhenTrafficStops_data();
    void watchProbesOnlyWhenTrafficStops();
    void twoFailedProbesInARowMeanDead_data();
    void twoFailedProbesInARowMeanDead();
    void reconnectProbesOftenThenLessOften();
    void deadCoreRestartsWithBackOffAndRenewsARefusedProfile();
    void backOffStartsAfreshAfterASteadyConnection();
    void failoverAfterRepeatedFailuresOnlyWhenAllowed_data();
    void failoverAfterRepeatedFailuresOnlyWhenAllowed();
    void networkChangeAndResumeReconnectAtOnce_data();
    void networkChangeAndResumeReconnectAtOnce();
    void nothingIsTriedWhileTheNetworkIsDown();
    void stopEndsEveryWaitingStep_data();
    void stopEndsEveryWaitingStep();
};

void TestConnectionKeeper::watchProbesOnlyWhenTrafficStops_data()
{
    QTest::addColumn<qint64>("upStep");
    QTest::addColumn<qint64>("downStep");
    QTest::addColumn<int>("silenceMs");
    QTest::addColumn<bool>("probes");
    // The watch runs 600 ms: past the stall limit (150 ms) and any silence limit below it.
    QTest::newRow("traffic both ways") << qint64(500) << qint64(9000) << 400 << false;
    QTest::newRow("only received") << qint64(0) << qint64(100) << 400 << false;
    // Noticed by its own limit alone.
    QTest::newRow("sent, nothing back") << qint64(500) << qint64(0) << 60'000 << true;
    QTest::newRow("silence") << qint64(0) << qint64(0) << 400 << true;
}

void TestConnectionKeeper::watchProbesOnlyWhenTrafficStops()
{
    QFETCH(qint64, upStep);
    QFETCH(qint64, downStep);
    QFETCH(int, silenceMs);
    QFETCH(bool, probes);
    KeeperLimits limits = shortLimits();
    limits.silenceAfter = std::chrono::milliseconds(silenceMs);
    Rig rig(limits);
    rig.keeper.start();
    rig.ticks(600, upStep, downStep);
    QCOMPARE(rig.plugin.count(u"getConnectedServerDelay"_s) > 0, probes);
    QCOMPARE(rig.keeper.phase(), ConnectionKeeper::Phase::Watching); // the probes passed
}

void TestConnectionKeeper::twoFailedProbesInARowMeanDead_data()
{
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<bool>("dead");
    QTest::newRow("one failure, then an answer") << QList<int>{-1, 30} << false;
    QTest::newRow("two failures") << QList<int>{-1, -1} << true;
    QTest::newRow("failures apart") << QList<int>{-1, 30, -1, 30} << false;
}

void TestConnectionKeeper::twoFailedProbesInARowMeanDead()
{
    QFETCH(QList<int>, delays);
    QFETCH(bool, dead);
    KeeperLimits limits = shortLimits();
    limits.silenceAfter = milliseconds(60);
    Rig rig(limits);
    for (int delay : delays)
        rig.plugin.scriptValue(u"getConnectedServerDelay"_s, delay);
    rig.plugin.defaultDelayMs = -1; // whatever comes after the script fails
    QSignalSpy reconnecting(&rig.keeper, &ConnectionKeeper::reconnecting);
    rig.keeper.start();
    QTRY_VERIFY(rig.plugin.count(u"getConnectedServerDelay"_s) >= delays.size());
    if (dead) {
        QTRY_COMPARE(reconnecting.size(), 1);
        QCOMPARE(reconnecting.first().first().value<KeeperCause>(), KeeperCause::TunnelDead);
        QCOMPARE(rig.keeper.phase(), ConnectionKeeper::Phase::Reconnecting);
    } else {
        // Every scripted probe was answered within a health check that did not give up.
        QCOMPARE(reconnecting.size(), 0);
    }
    rig.keeper.stop();
}

void TestConnectionKeeper::reconnectProbesOftenThenLessOften()
{
    Rig rig;
    rig.plugin.defaultDelayMs = -1;
    QSignalSpy recovered(&rig.keeper, &ConnectionKeeper::recovered);
    rig.keeper.start();
    rig.keeper.setNetworkAvailable(false);
    rig.keeper.setNetworkAvailable(true); // reconnecting, starting with a restart at once
    QTRY_VERIFY_WITH_TIMEOUT(rig.actions.probesAt.size() >= 13, 10'000);
    const QList<qint64> gaps = gapsOf(rig.actions.probesAt);
    for (qint64 gap : gaps)
        QVERIFY2(gap >= atLeast(30), qPrintable(QString::number(gap))); // never back to back
    // Past the fast period the gap grows up to the slow one and stays there.
    QVERIFY2(gaps.last() >= atLeast(120) && gaps.at(gaps.size() - 2) >= atLeast(120),
             qPrintable(QStringLiteral("gaps %1").arg(QString::number(gaps.last()))));
    QCOMPARE(rig.actions.restartsAt.size(), 1);
    // The first passing probe ends it.
    rig.plugin.defaultDelayMs = 42;
    QTRY_COMPARE(recovered.size(), 1);
    QCOMPARE(recovered.first().first().toInt(), 42);
    QCOMPARE(rig.keeper.phase(), ConnectionKeeper::Phase::Watching);
}

void TestConnectionKeeper::deadCoreRestartsWithBackOffAndRenewsARefusedProfile()
{
    Rig rig;
    for (int i = 0; i < 3; ++i)
        rig.plugin.scriptFailure(u"startVless"_s, u"refused"_s);
    QSignalSpy reconnecting(&rig.keeper, &ConnectionKeeper::reconnecting);
    QSignalSpy recovered(&rig.keeper, &ConnectionKeeper::recovered);
    rig.keeper.start();
    const qint64 died = rig.actions.clock.elapsed();
    rig.coreDies();
    QCOMPARE(reconnecting.size(), 1);
    QCOMPARE(reconnecting.first().first().value<KeeperCause>(), KeeperCause::CoreDied);
    QTRY_COMPARE_WITH_TIMEOUT(recovered.size(), 1, 10'000);
    QCOMPARE(rig.actions.restartsAt.size(), 4);
    // 40, 80, 160, then the last step again.
    const QList<qint64> expected{40, 80, 160, 160};
    QList<qint64> waits{rig.actions.restartsAt.first() - died};
    waits += gapsOf(rig.actions.restartsAt);
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(waits.at(i) >= atLeast(expected.at(i)), qPrintable(QStringLiteral("wait %1: %2").arg(i).arg(waits.at(i))));
    // The first start reuses the profile; after a refusal a fresh one is asked for.
    QCOMPARE(rig.actions.renewals, (QList<bool>{false, true, true, true}));
    QCOMPARE(rig.plugin.count(u"stopVless"_s), 0); // nothing is lifted in between
}

void TestConnectionKeeper::backOffStartsAfreshAfterASteadyConnection()
{
    KeeperLimits limits = shortLimits();
    limits.restartBackOff = {milliseconds(10), milliseconds(2'000)};
    limits.silenceAfter = milliseconds(10'000);
    Rig rig(limits);
    QSignalSpy recovered(&rig.keeper, &ConnectionKeeper::recovered);
    rig.keeper.start();
    rig.coreDies();
    QTRY_COMPARE(recovered.size(), 1); // after 10 ms; the next step would be 2 s
    // A second loss at once waits the next step ...
    rig.coreDies();
    QTRY_COMPARE_WITH_TIMEOUT(recovered.size(), 2, 5'000);
    QVERIFY(gapsOf(rig.actions.restartsAt).last() >= atLeast(2'000));
    // ... one after a steady connection starts from the first again.
    QTRY_VERIFY_WITH_TIMEOUT(rig.actions.clock.elapsed() - rig.actions.restartsAt.last() > 350, 5'000);
    const qint64 before = rig.actions.clock.elapsed();
    rig.coreDies();
    QTRY_COMPARE_WITH_TIMEOUT(recovered.size(), 3, 5'000);
    QVERIFY2(rig.actions.restartsAt.last() - before < 1'500,
             qPrintable(QString::number(rig.actions.restartsAt.last() - before)));
}

void TestConnectionKeeper::failoverAfterRepeatedFailuresOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("canMove");
    QTest::newRow("allowed, another server") << true << true;
    QTest::newRow("allowed, none to move to") << true << false;
    QTest::newRow("turned off") << false << true;
}

void TestConnectionKeeper::failoverAfterRepeatedFailuresOnlyWhenAllowed()
{
    QFETCH(bool, allowed);
    QFETCH(bool, canMove);
    Rig rig;
    rig.actions.canFailOver = canMove;
    rig.keeper.setFailoverAllowed(allowed);
    rig.plugin.defaultDelayMs = -1;
    rig.keeper.start();
    rig.keeper.resumed();
    // Three failed probes on the server, then a move; three more, the next move.
    QTRY_VERIFY_WITH_TIMEOUT(rig.actions.probesAt.size() >= 7, 10'000);
    QCOMPARE(rig.actions.failovers, allowed ? rig.actions.probesAt.size() / 3 : 0);
    rig.keeper.stop();
}

void TestConnectionKeeper::networkChangeAndResumeReconnectAtOnce_data()
{
    QTest::addColumn<bool>("resume");
    QTest::newRow("network change") << false;
    QTest::newRow("resume") << true;
}

void TestConnectionKeeper::networkChangeAndResumeReconnectAtOnce()
{
    QFETCH(bool, resume);
    // A back-off far beyond the wait below: a restart within it came at once.
    KeeperLimits limits = shortLimits();
    limits.restartBackOff = {std::chrono::seconds(30)};
    Rig rig(limits);
    const auto signal = [&] { resume ? rig.keeper.resumed() : rig.keeper.networkChanged(); };
    QSignalSpy reconnecting(&rig.keeper, &ConnectionKeeper::reconnecting);
    QSignalSpy recovered(&rig.keeper, &ConnectionKeeper::recovered);
    signal(); // nothing to keep yet
    QCOMPARE(reconnecting.size(), 0);
    QCOMPARE(rig.tunnelCalls(), 0);

    rig.keeper.start();
    signal();
    QCOMPARE(reconnecting.size(), 1);
    QCOMPARE(reconnecting.first().first().value<KeeperCause>(),
             resume ? KeeperCause::Resumed : KeeperCause::NetworkChanged);
    QTRY_COMPARE(recovered.size(), 1);
    // No back-off: the restart came straight away, then one probe proved it.
    QCOMPARE(rig.plugin.count(u"startVless"_s), 1);
    QCOMPARE(rig.plugin.count(u"stopVless"_s), 0);
    QCOMPARE(rig.actions.probesAt.size(), 1);
}

void TestConnectionKeeper::nothingIsTriedWhileTheNetworkIsDown()
{
    KeeperLimits limits = shortLimits();
    limits.restartBackOff = {std::chrono::seconds(30)}; // a restart within the wait below came at once
    Rig rig(limits);
    rig.plugin.defaultDelayMs = -1;
    QSignalSpy reconnecting(&rig.keeper, &ConnectionKeeper::reconnecting);
    rig.keeper.start();
    rig.keeper.setNetworkAvailable(false);
    QCOMPARE(reconnecting.size(), 1);
    QCOMPARE(reconnecting.first().first().value<KeeperCause>(), KeeperCause::NetworkLost);
    rig.coreDies(); // also no restart while down
    rig.keeper.networkChanged();
    QTest::qWait(300); // many probe gaps and back-off steps
    QCOMPARE(rig.plugin.count(u"getConnectedServerDelay"_s), 0);
    QCOMPARE(rig.plugin.count(u"startVless"_s), 0);

    rig.plugin.defaultDelayMs = 7;
    QSignalSpy recovered(&rig.keeper, &ConnectionKeeper::recovered);
    rig.keeper.setNetworkAvailable(true);
    QTRY_COMPARE(recovered.size(), 1);
    QCOMPARE(rig.actions.restartsAt.size(), 1);
}

void TestConnectionKeeper::stopEndsEveryWaitingStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("health probe") << u"health"_s;
    QTest::newRow("back-off") << u"backoff"_s;
    QTest::newRow("restart") << u"restart"_s;
    QTest::newRow("reconnect probe") << u"probe"_s;
    QTest::newRow("gap between probes") << u"gap"_s;
}

void TestConnectionKeeper::stopEndsEveryWaitingStep()
{
    QFETCH(QString, step);
    KeeperLimits limits = shortLimits();
    limits.silenceAfter = milliseconds(10);
    limits.restartBackOff = {milliseconds(200)};
    limits.fastProbeEvery = milliseconds(200);
    Rig rig(limits);
    auto gate = new ScriptedGate; // holds the call the test stops during
    const std::unique_ptr<ScriptedGate> owner(gate);
    const ScriptedTunnelPlugin::Answer held{QVariant(-1), std::nullopt, {}, gate};
    if (step == u"health" || step == u"probe")
        rig.plugin.script(u"getConnectedServerDelay"_s, held);
    if (step == u"restart")
        rig.plugin.script(u"startVless"_s, held);
    rig.plugin.defaultDelayMs = -1;

    rig.keeper.start();
    if (step == u"health") {
        QTRY_COMPARE(rig.plugin.count(u"getConnectedServerDelay"_s), 1);
    } else if (step == u"backoff") {
        rig.coreDies();
    } else if (step == u"restart") {
        rig.keeper.resumed();
        QTRY_COMPARE(rig.plugin.count(u"startVless"_s), 1);
    } else {
        rig.keeper.resumed();
        QTRY_COMPARE(rig.plugin.count(u"getConnectedServerDelay"_s), 1);
    }
    const int callsBefore = rig.plugin.calls().size();
    rig.keeper.stop();
    QCOMPARE(rig.keeper.phase(), ConnectionKeeper::Phase::Idle);
    gate->open();
    QTest::qWait(450); // past every wait the keeper had pending
    QCOMPARE(rig.plugin.calls().size(), callsBefore);
    QCOMPARE(rig.keeper.phase(), ConnectionKeeper::Phase::Idle);
}

QTEST_GUILESS_MAIN(TestConnectionKeeper)
#include "tst_connection_keeper.moc"
