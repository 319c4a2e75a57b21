// A connect attempt that a newer action overtakes, at each of its waits, ends quietly: the call
// returns, and everything published afterwards comes from the newer action alone. The profile is
// real (the development service); the tunnel is scripted so that each wait can be held open.

#include "cubit/vpn/vpn_cubit.h"
#include "scripted_tunnel_plugin.h"
#include "vpn_harness.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> runAndMark(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

VpnServer seoul()
{
    return ServerModel{.id = u"kr-seoul-1"_s, .name = u"Seoul 1"_s, .countryCode = u"KR"_s}.toVpnServer();
}

VpnServer london()
{
    return ServerModel{.id = u"gb-london-1"_s, .name = u"London 1"_s, .countryCode = u"GB"_s}.toVpnServer();
}

} // namespace

class TestOvertakenConnect : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<vpntest::SignedInApi> m_api;

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_api = std::make_unique<vpntest::SignedInApi>(*m_service);
        QVERIFY(m_api->signIn(m_service->demoAccount()));
    }

    void overtakenAttemptReportsNothing_data()
    {
        QTest::addColumn<QString>("heldOperation");
        QTest::addColumn<bool>("heldCallFails");
        QTest::addColumn<bool>("bySwitchingServer"); // else by disconnecting
        for (const QString &operation : {u"initializeVless"_s, u"requestPermission"_s, u"startVless"_s,
                                         u"getConnectedServerDelay"_s}) {
            for (const bool fails : {false, true}) {
                const char *ending = fails ? "fails" : "answers";
                QTest::addRow("%s %s, then disconnect", qPrintable(operation), ending) << operation << fails << false;
                QTest::addRow("%s %s, then another server", qPrintable(operation), ending) << operation << fails << true;
            }
        }
    }

    void overtakenAttemptReportsNothing()
    {
        QFETCH(QString, heldOperation);
        QFETCH(bool, heldCallFails);
        QFETCH(bool, bySwitchingServer);
        ScriptedTunnelPlugin plugin;
        ScriptedGate held;
        ScriptedTunnelPlugin::Answer answer{.gate = &held};
        if (heldCallFails)
            answer.failure = u"the tunnel gave up"_s;
        else if (heldOperation == u"getConnectedServerDelay")
            answer.value = 5;
        plugin.script(heldOperation, answer);
        VpnCubit vpn(m_api->api, plugin, VpnVerifyLimits{.attempts = 1, .pause = 10ms, .probeTimeout = 60s},
                     u"http://127.0.0.1:9/generate_204"_s);
        vpn.selectServer(seoul());

        auto firstDone = std::make_shared<bool>(false);
        runAndMark(vpn.toggleConnection(), firstDone);
        QTRY_COMPARE_WITH_TIMEOUT(plugin.count(heldOperation), 1, 15'000);

        // The newer action, to its end; it waits for the held call (plugin calls never overlap).
        QList<VpnState> after;
        vpn.listen([&](const VpnState &, const VpnState &current) { after.append(current); });
        auto newerDone = std::make_shared<bool>(false);
        runAndMark(bySwitchingServer ? vpn.selectServer(london()) : vpn.disconnect(), newerDone);
        held.open();
        QTRY_VERIFY_WITH_TIMEOUT(*firstDone && *newerDone, 15'000);
        // The first attempt resumed when the held call ended, before the newer action's stop had
        // its turn: whatever it had left to say would be in `after` by now.
        if (bySwitchingServer)
            QTRY_COMPARE_WITH_TIMEOUT(vpn.status(), VpnStatus::connected, 15'000);
        QCOMPARE(plugin.count(u"stopVless"_s), 1);
        QCOMPARE(vpn.message(), QString());
        QList<VpnStatus> statuses;
        for (const VpnState &state : std::as_const(after))
            statuses.append(state.status);
        if (bySwitchingServer) {
            QCOMPARE(statuses, QList({VpnStatus::disconnected, VpnStatus::disconnected, VpnStatus::connecting,
                                      VpnStatus::connected}));
            QCOMPARE(vpn.selectedServer().idText(), u"gb-london-1"_s);
        } else {
            QCOMPARE(statuses, QList{VpnStatus::disconnected});
        }
    }
};

QTEST_GUILESS_MAIN(TestOvertakenConnect)
#include "tst_overtaken_connect.moc"
