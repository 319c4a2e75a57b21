// The connection controller driven by a scripted tunnel against a private development service:
// the profile answers are real, the tunnel's are scripted, the verification limits are short.

#include "cubit/vpn/vpn_cubit.h"
#include "scripted_tunnel_plugin.h"
#include "vpn_harness.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Drives VpnCubit against a DevService, whose profile answers are real unless faults are added,
// and a ScriptedTunnelPlugin, whose answers are queued per operation. Each test checks published
// states, messages and the exact order of plugin calls. initTestCase starts the service and signs
// in once. init resets the service and builds a fresh plugin and controller with kFastLimits and
// kProbeUrl. cleanup closes the controller and parks it with its plugin in m_retired until the
// test object dies. Recorder collects every published state from the moment it is created.
// addFault changes only the profile endpoint's answer.
VpnVerifyLimits fastLimits()
{
    // Verification gives up after three failed probes 20ms apart, each allowed 300ms. The keeper
    // probes every 20ms while reconnecting and backs off 20ms, then 40ms, between restarts.
    VpnVerifyLimits limits{.attempts = 3, .pause = 20ms, .probeTimeout = 300ms};
    limits.keeper.fastProbeEvery = 20ms;
    limits.keeper.restartBackOff = {20ms, 40ms};
    limits.reconnectProbeTimeout = 300ms;
    return limits;
}
// Built once and shared by every controller from init; the verification test also reads
// probeTimeout from it to script a probe that overruns the limit.
const VpnVerifyLimits kFastLimits = fastLimits();
// Reaches the plugin as the url argument of getConnectedServerDelay, which the first test checks.
const QString kProbeUrl = u"http://127.0.0.1:9/generate_204"_s;

// The name is the location plus " 1", and it becomes the remark of startVless. That is how tests
// tell a Seoul start ("Seoul 1") from a London one ("London 1").
VpnServer server(const QString &id, const QString &location = u"Seoul"_s)
{
    return ServerModel{.id = id, .name = location + u" 1"_s, .countryCode = u"KR"_s,
                       .countryName = u"South Korea"_s, .location = location}
        .toVpnServer();
}

// These ids are the ones the service's profile answers with; "nowhere-1", used below, matches no
// entry.
const QString kSeoul = u"kr-seoul-1"_s;
const QString kLondon = u"gb-london-1"_s;

// Every state the controller published, oldest first.
struct Recorder
{
    // The listener gets the previous and current state and keeps only the current one. A Recorder
    // created after some actions never sees their states, which is why several tests create it
    // after connecting.
    explicit Recorder(VpnCubit &vpn)
    {
        vpn.listen([this](const VpnState &, const VpnState &current) { states.append(current); });
    }
    QList<VpnStatus> statuses() const
    {
        QList<VpnStatus> list;
        for (const VpnState &state : states)
            list.append(state.status);
        return list;
    }
    QList<VpnState> states;
};

} // namespace

// Lets TunnelScope be a column type in the scope-note data table.
Q_DECLARE_METATYPE(TunnelScope)

class TestVpnCubit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<vpntest::SignedInApi> m_api;
    std::unique_ptr<ScriptedTunnelPlugin> m_plugin;
    std::unique_ptr<VpnCubit> m_vpn;
    // Each pair is destroyed second member first, so a retired controller goes before the plugin
    // it was given.
    std::vector<std::pair<std::unique_ptr<ScriptedTunnelPlugin>, std::unique_ptr<VpnCubit>>> m_retired; // the container goes first

    // Valid only between init and cleanup; cleanup moves the controller into m_retired and leaves
    // m_vpn empty.
    VpnCubit &vpn() { return *m_vpn; }
    ScriptedTunnelPlugin &plugin() { return *m_plugin; }

    // Faults go only on the profile path; a false return means the service did not accept the
    // fault, and callers QVERIFY it.
    bool addFault(int status, const QByteArray &body)
    {
        return m_service->addFault({.path = u"/api/v1/vpn/config"_s, .status = status, .body = body});
    }

    // Selects Seoul and connects; true once the tunnel is proven.
    bool connectSeoul()
    {
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        // Waits up to ten seconds and returns false on timeout, so callers can QVERIFY the whole
        // connect.
        return QTest::qWaitFor([&] { return vpn().status() == VpnStatus::connected; }, 10'000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        // The service's own error text becomes the failure message when it did not start.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_api = std::make_unique<vpntest::SignedInApi>(*m_service);
        // Sign-in happens once for the run; every test's controller shares the signed-in api.
        QVERIFY(m_api->signIn(m_service->demoAccount()));
    }

    void init()
    {
        // Every test starts from a reset service and a new plugin and controller, so scripted
        // answers from one test are not queued for the next.
        QVERIFY(m_service->reset());
        m_plugin = std::make_unique<ScriptedTunnelPlugin>();
        m_vpn = std::make_unique<VpnCubit>(m_api->api, *m_plugin, kFastLimits, kProbeUrl);
    }

    void cleanup()
    {
        // Containers live as long as the application, and a continuation of theirs (a late profile
        // answer) may still come: each is closed and kept until the end, as the application does.
        m_vpn->close();
        // close comes before parking, so a parked controller no longer publishes or acts even if a
        // late answer reaches it.
        m_retired.emplace_back(std::move(m_plugin), std::move(m_vpn));
    }

    void connectProvesTheTunnelWithOneQueueOfPluginCalls()
    {
        // The first recorded disconnected state is the one selectServer publishes; connecting and
        // connected follow.
        Recorder recorder(vpn());
        plugin().scriptValue(u"getConnectedServerDelay"_s, 37);
        QVERIFY(connectSeoul());

        QCOMPARE(recorder.statuses(), QList({VpnStatus::disconnected, VpnStatus::connecting, VpnStatus::connected}));
        // The ping is the delay the probe was scripted to return, 37.
        QCOMPARE(vpn().pingMs(), 37);
        // The four calls in this order show initialise, permission, start and probe each waited
        // for the one before.
        QCOMPARE(plugin().operations(),
                 QStringList({u"initializeVless"_s, u"requestPermission"_s, u"startVless"_s, u"getConnectedServerDelay"_s}));
        const QVariantMap init = plugin().calls().at(0).arguments;
        // The group identifier passed at initialisation is "group." followed by the provider
        // bundle identifier from the same call.
        QCOMPARE(init.value(u"groupIdentifier"_s).toString(), u"group."_s + init.value(u"providerBundleIdentifier"_s).toString());
        const QVariantMap start = plugin().calls().at(2).arguments;
        QCOMPARE(start.value(u"remark"_s).toString(), u"Seoul 1"_s);
        QCOMPARE(start.value(u"proxyOnly"_s).toBool(), false);
        QVERIFY(start.value(u"config"_s).toString().contains(u"\"vless\""_s));
        QCOMPARE(plugin().calls().at(3).arguments.value(u"url"_s).toString(), kProbeUrl);

        // A second connection initialises nothing again.
        vpn().disconnect();
        // Disconnecting resets the session's seconds and the ping to zero.
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
        QCOMPARE(vpn().connectedSeconds(), 0);
        QCOMPARE(vpn().pingMs(), 0);
        vpn().toggleConnection();
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        // Initialisation is remembered after success, so the second connect calls initializeVless
        // no more.
        QCOMPARE(plugin().count(u"initializeVless"_s), 1);
    }

    void failedAttemptsEndInState_data()
    {
        // Columns: a profile fault's status and body, the server id to select, an operation
        // scripted to fail, the permission answer, and the expected message, needs-plan and
        // device-limit flags and plugin calls.
        QTest::addColumn<int>("status");       // 0: no fault on the profile
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<QString>("failingOperation");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("needsPlan");
        QTest::addColumn<bool>("deviceLimit");
        QTest::addColumn<QStringList>("operations");

        const QStringList none;
        // A refused profile ends the attempt before any plugin call, which is why these first rows
        // expect no operations.
        QTest::newRow("403: needs a plan")
            << 403 << QByteArray(R"({"message":"No active plan.","code":"NO_ACTIVE_PLAN"})") << kSeoul << QString() << true
            << u"No VPN access — get an active plan."_s << true << false << none;
        // The device limit is reported by its flag alone; the service's message is not shown.
        QTest::newRow("409 DEVICE_LIMIT: flag without a message")
            << 409 << QByteArray(R"({"message":"Device limit reached.","code":"DEVICE_LIMIT"})") << kSeoul << QString() << true
            << QString() << false << true << none;
        QTest::newRow("409 other code: the service's message")
            << 409 << QByteArray(R"({"message":"Profile is being rebuilt.","code":"BUSY"})") << kSeoul << QString() << true
            << u"Profile is being rebuilt."_s << false << false << none;
        QTest::newRow("selected server not in the profile")
            << 0 << QByteArray() << u"nowhere-1"_s << QString() << true
            << u"No servers available to connect."_s << false << false << none;
        QTest::newRow("entry that is not vless-reality is never used")
            << 200 << QByteArray("{\"servers\":[{\"server_id\":\"kr-seoul-1\",\"protocol\":\"vless\",\"link\":\"vless://a@b:1\"}]}")
            << kSeoul << QString() << true << u"No servers available to connect."_s << false << false << none;
        // A profile whose device_limit is not a number gives the generic failure, and the only
        // plugin call is a stop.
        QTest::newRow("malformed profile: generic failure after a stop")
            << 200 << QByteArray(R"({"device_limit":"three","servers":[]})") << kSeoul << QString() << true
            << u"Failed to connect. Please try again."_s << false << false << QStringList{u"stopVless"_s};
        // A refused permission ends after two calls with no stop, since nothing was started.
        QTest::newRow("permission refused")
            << 0 << QByteArray() << kSeoul << QString() << false
            << u"VPN permission was not granted."_s << false << false
            << QStringList{u"initializeVless"_s, u"requestPermission"_s};
        QTest::newRow("start refused by the tunnel")
            << 0 << QByteArray() << kSeoul << u"startVless"_s << true
            << u"Failed to connect. Please try again."_s << false << false
            << QStringList{u"initializeVless"_s, u"requestPermission"_s, u"startVless"_s, u"stopVless"_s};
        // A vless-reality entry whose link cannot be converted is dropped after initialise and
        // permission, with a stop and no start.
        QTest::newRow("link the converter refuses")
            << 200 << QByteArray("{\"servers\":[{\"server_id\":\"kr-seoul-1\",\"protocol\":\"vless-reality\",\"link\":\"https://x\"}]}")
            << kSeoul << QString() << true << u"Failed to connect. Please try again."_s << false << false
            << QStringList{u"initializeVless"_s, u"requestPermission"_s, u"stopVless"_s};
    }
    void failedAttemptsEndInState()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, selectedId);
        QFETCH(QString, failingOperation);
        QFETCH(bool, permission);
        QFETCH(QString, error);
        QFETCH(bool, needsPlan);
        QFETCH(bool, deviceLimit);
        QFETCH(QStringList, operations);
        if (status != 0)
            QVERIFY(addFault(status, body));
        if (!failingOperation.isEmpty())
            plugin().scriptFailure(failingOperation, u"refused by the test"_s);
        plugin().defaultPermission = permission;
        Recorder recorder(vpn());

        vpn().selectServer(server(selectedId));
        vpn().toggleConnection();
        // The device-limit row publishes no error, so the wait also accepts the flag as the sign
        // that the attempt ended.
        QTRY_VERIFY(!recorder.states.isEmpty() && recorder.states.last().status == VpnStatus::disconnected
                    && (recorder.states.last().error || recorder.states.last().deviceLimitReached));

        QCOMPARE(vpn().message(), error);
        QCOMPARE(vpn().needsPlan(), needsPlan);
        QCOMPARE(vpn().deviceLimitReached(), deviceLimit);
        QCOMPARE(plugin().operations(), operations);
        // No failing row ever reaches the probe.
        QVERIFY(plugin().count(u"getConnectedServerDelay"_s) == 0);
        // The next action clears the message and the flags.
        const qsizetype before = recorder.states.size();
        vpn().toggleConnection();
        QVERIFY(recorder.states.size() > before);
        const VpnState next = recorder.states.at(before);
        QCOMPARE(next.status, VpnStatus::connecting);
        QCOMPARE(next.error, std::nullopt);
        QVERIFY(!next.needsPlan && !next.deviceLimitReached);
        vpn().disconnect();
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
    }

    // Without a selection a toggle only sets a message: no plugin call and no profile request are
    // made.
    void noServerSelectedOnlyShowsAMessage()
    {
        vpn().toggleConnection();
        QCOMPARE(vpn().status(), VpnStatus::disconnected);
        QCOMPARE(vpn().message(), u"Please select a server first."_s);
        QVERIFY(plugin().operations().isEmpty());
        QCOMPARE(m_service->requestCount(u"GET"_s, u"/api/v1/vpn/config"_s), 0);
    }

    void toggleWhileConnectingCancelsAndTheLateProfileChangesNothing()
    {
        // The real profile, late.
        QVERIFY(m_service->addFault({.path = u"/api/v1/vpn/config"_s, .delayMs = 600}));
        Recorder recorder(vpn());
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        QCOMPARE(vpn().status(), VpnStatus::connecting);
        vpn().toggleConnection();
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
        // The cancel publishes its disconnected state right away, without waiting for the profile.
        QCOMPARE(recorder.states.size(), 3); // selected, connecting, disconnected: one per action

        // Waits up to five seconds until the service has counted the one profile request.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(u"GET"_s, u"/api/v1/vpn/config"_s, 200), 1, 5000);
        QTest::qWait(200); // the answer's continuation has had its turn
        QCOMPARE(recorder.states.size(), 3);
        QCOMPARE(vpn().message(), QString());
        // The only plugin call is the cancel's stop; the late profile starts nothing and sets no
        // message.
        QCOMPARE(plugin().operations(), QStringList{u"stopVless"_s});
    }

    // Another server chosen while the first attempt waits for its profile: when that profile
    // arrives, the overtaken attempt ends without a word and without starting anything.
    void attemptOvertakenAfterItsProfileEndsSilently()
    {
        // times = 1 delays only the first profile request, so London's fetch answers at once and
        // London connects first.
        QVERIFY(m_service->addFault({.path = u"/api/v1/vpn/config"_s, .delayMs = 600, .times = 1}));
        Recorder recorder(vpn());
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        QCOMPARE(vpn().status(), VpnStatus::connecting);
        vpn().selectServer(server(kLondon, u"London"_s));
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);

        // The first attempt's profile, late, and the turn its continuation then takes.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(u"GET"_s, u"/api/v1/vpn/config"_s, 200), 2, 5000);
        QTest::qWait(200);
        // Exactly one start, and its remark shows it was London's; Seoul's late profile started
        // nothing.
        QVERIFY2(plugin().count(u"startVless"_s) == 1, "an attempt overtaken after its profile fetch started a tunnel");
        QCOMPARE(plugin().calls().at(plugin().operations().indexOf(u"startVless"_s)).arguments.value(u"remark"_s),
                 QVariant(u"London 1"_s));
        for (const VpnState &state : recorder.states)
            QVERIFY2(!state.error, "an attempt overtaken after its profile fetch reported an error");
        QCOMPARE(vpn().status(), VpnStatus::connected);
        QCOMPARE(recorder.states.last().status, VpnStatus::connected);
    }

    void toggleDuringVerificationCancelsIt()
    {
        // A probe that would answer only after a minute: the stop does not wait for it.
        plugin().scriptValue(u"getConnectedServerDelay"_s, 15, 60s);
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        // The probe is in flight when the toggle arrives; it was scripted to answer only after a
        // minute.
        QTRY_COMPARE(plugin().count(u"getConnectedServerDelay"_s), 1);
        vpn().toggleConnection();
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
        QCOMPARE(vpn().message(), QString());
        // The stop cancelled the probe, then took its turn behind it: plugin calls never overlap.
        QCOMPARE(plugin().operations().mid(3),
                 QStringList({u"getConnectedServerDelay"_s, u"cancelDelayProbes"_s, u"stopVless"_s}));
    }

    void verification_data()
    {
        // Each entry is one probe answer. A negative delay means no traffic, and zero counts as
        // proof, as the "third probe proves" row shows.
        QTest::addColumn<QList<int>>("delays"); // -100: a failed probe, -1000: a probe past its limit
        QTest::addColumn<VpnStatus>("status");
        QTest::addColumn<int>("ping");
        QTest::addColumn<QString>("error");
        QTest::newRow("first probe proves") << QList{12} << VpnStatus::connected << 12 << QString();
        QTest::newRow("third probe proves") << QList{-1, -1, 0} << VpnStatus::connected << 0 << QString();
        // A failed call and an overrun probe both count as a failed attempt. The third probe's 44
        // still proves the tunnel within the three attempts.
        QTest::newRow("failure and time-out count as no traffic") << QList{-100, -1000, 44} << VpnStatus::connected << 44 << QString();
        // Three negatives use up all three attempts, so the tunnel is stopped once and the
        // no-traffic message is shown.
        QTest::newRow("three negative answers")
            << QList{-1, -2, -1} << VpnStatus::disconnected << 0
            << u"Connected to the server, but no internet traffic got through. Try another server."_s;
    }
    void verification()
    {
        QFETCH(QList<int>, delays);
        QFETCH(VpnStatus, status);
        QFETCH(int, ping);
        QFETCH(QString, error);
        // Answers are queued in order, one per probe. -1000 scripts a value that arrives at
        // probeTimeout + 100ms, i.e. 400ms against a 300ms limit.
        for (int delay : delays) {
            if (delay == -100)
                plugin().scriptFailure(u"getConnectedServerDelay"_s, u"probe failed"_s);
            else if (delay == -1000)
                plugin().scriptValue(u"getConnectedServerDelay"_s, 99, kFastLimits.probeTimeout + 100ms);
            else
                plugin().scriptValue(u"getConnectedServerDelay"_s, delay);
        }
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        // The probe count equals the number of scripted answers, so no probe runs past the row's
        // list.
        QTRY_COMPARE(plugin().count(u"getConnectedServerDelay"_s), delays.size());
        QTRY_COMPARE(vpn().status(), status);
        QTRY_COMPARE(vpn().message(), error);
        QCOMPARE(vpn().pingMs(), ping);
        QCOMPARE(plugin().count(u"stopVless"_s), status == VpnStatus::connected ? 0 : 1);
    }

    void statusEvents()
    {
        // Well inside the probe limit, long enough to push events during verification.
        plugin().scriptValue(u"getConnectedServerDelay"_s, 21, 150ms);
        vpn().selectServer(server(kSeoul));
        plugin().pushStatus(TunnelState::Connected, 3, 1, 1); // before any start: ignored
        QCOMPARE(vpn().state().uploadSpeedBps, 0);
        vpn().toggleConnection();
        QTRY_COMPARE(plugin().count(u"getConnectedServerDelay"_s), 1);

        // During verification: connecting, rates shown, counter held at zero.
        plugin().pushStatus(TunnelState::Connected, 5, 100, 200);
        QCOMPARE(vpn().status(), VpnStatus::connecting);
        QCOMPARE(vpn().connectedSeconds(), 0);
        QCOMPARE(vpn().uploadSpeedBps(), 100);
        QCOMPARE(vpn().downloadSpeedBps(), 200);

        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        QCOMPARE(vpn().pingMs(), 21);
        // After proof the counter follows the tunnel.
        plugin().pushStatus(TunnelState::Connected, 6, 300, 400);
        QCOMPARE(vpn().connectedSeconds(), 6);
        QCOMPARE(vpn().state().elapsedFormatted(), u"00:00:06"_s);
        QCOMPARE(vpn().downloadSpeedBps(), 400);
        // Connecting and disconnecting events from the tunnel leave the counter at 6.
        plugin().pushStatus(TunnelState::Connecting, 7, 1, 1);
        plugin().pushStatus(TunnelState::Disconnecting, 7, 1, 1);
        QCOMPARE(vpn().connectedSeconds(), 6);

        // A drop after proof is brought back: reconnecting, the core started again with no stop in
        // between (whatever holds the device stays), the session's time kept.
        const int stops = plugin().count(u"stopVless"_s);
        const int starts = plugin().count(u"startVless"_s);
        plugin().scriptValue(u"getConnectedServerDelay"_s, 33);
        // A drop after proof keeps the status away from disconnected: it becomes reconnecting,
        // clears the rates, keeps the 6 seconds and shows no message.
        plugin().pushStatus(TunnelState::Disconnected);
        QCOMPARE(vpn().status(), VpnStatus::reconnecting);
        QCOMPARE(vpn().message(), QString());
        QCOMPARE(vpn().connectedSeconds(), 6);
        QCOMPARE(vpn().uploadSpeedBps(), 0);
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        QCOMPARE(vpn().pingMs(), 33);
        QCOMPARE(plugin().count(u"startVless"_s), starts + 1);
        QCOMPARE(plugin().count(u"stopVless"_s), stops);
        plugin().pushStatus(TunnelState::Connected, 2, 5, 5);
        // The restarted tunnel reports 2 seconds, which are added to the 6 kept from before the
        // drop, giving 8.
        QCOMPARE(vpn().connectedSeconds(), 8);
    }

    void dropDuringVerificationFailsTheAttempt()
    {
        // Well inside the probe limit, long enough to push events during verification.
        plugin().scriptValue(u"getConnectedServerDelay"_s, 21, 150ms);
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        QTRY_COMPARE(plugin().count(u"getConnectedServerDelay"_s), 1);
        // A drop before the probe has proved the tunnel fails the attempt at once with the generic
        // message.
        plugin().pushStatus(TunnelState::Disconnected);
        QCOMPARE(vpn().status(), VpnStatus::disconnected);
        QCOMPARE(vpn().message(), u"Failed to connect. Please try again."_s);
        QTest::qWait(500); // the probe's late answer is silenced
        QCOMPARE(vpn().status(), VpnStatus::disconnected);
    }

    void dropAfterUserDisconnectOrBeforeStartReturnedIsIgnored()
    {
        // startVless is held for 200ms, so a drop can be pushed while the start call is still
        // pending.
        plugin().scriptValue(u"startVless"_s, {}, 200ms);
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        QTRY_COMPARE(plugin().count(u"startVless"_s), 1);
        // A drop that arrives before the start has returned is ignored: the status stays
        // connecting and the attempt still completes.
        plugin().pushStatus(TunnelState::Disconnected); // the start has not returned yet
        QCOMPARE(vpn().status(), VpnStatus::connecting);
        QCOMPARE(vpn().message(), QString());
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);

        vpn().disconnect();
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
        // After the user's own disconnect, tunnel events change nothing: the rates stay at zero
        // and no message appears.
        plugin().pushStatus(TunnelState::Connected, 4, 1, 1);
        plugin().pushStatus(TunnelState::Disconnected);
        QCOMPARE(vpn().message(), QString());
        QCOMPARE(vpn().uploadSpeedBps(), 0);
    }

    void switchingServerWhileConnected_data()
    {
        QTest::addColumn<int>("status"); // 0: no fault on the profile
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("nextId");
        // Statuses are recorded only after Seoul is connected. The first is the selection's own
        // state, still connected, and a refused switch ends in two disconnected states.
        QTest::addColumn<QList<VpnStatus>>("statuses");
        QTest::addColumn<QString>("error");

        using enum VpnStatus;
        QTest::newRow("new server's tunnel replaces the old without a stop between")
            << 0 << QByteArray() << kLondon << QList{connected, connecting, connected} << QString();
        QTest::newRow("profile refused: the old tunnel is stopped")
            << 403 << QByteArray(R"({"message":"No active plan.","code":"NO_ACTIVE_PLAN"})") << kLondon
            << QList{connected, connecting, disconnected, disconnected} << u"No VPN access — get an active plan."_s;
        QTest::newRow("new server not in the profile: the old tunnel is stopped")
            << 0 << QByteArray() << u"nowhere-1"_s << QList{connected, connecting, disconnected, disconnected}
            << u"No servers available to connect."_s;
    }
    void switchingServerWhileConnected()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, nextId);
        QFETCH(QList<VpnStatus>, statuses);
        QFETCH(QString, error);
        QVERIFY(connectSeoul());
        if (status != 0)
            QVERIFY(addFault(status, body));
        Recorder recorder(vpn());
        const VpnServer next = server(nextId, u"London"_s);
        vpn().selectServer(next);
        QTRY_COMPARE(recorder.statuses(), statuses);
        QVERIFY(vpn().selectedServer() == next);
        QCOMPARE(vpn().message(), error);
        // With no error the new start replaces the old tunnel: two starts and no stop. With an
        // error there is one start and one stop.
        const bool replaced = error.isEmpty();
        // The old tunnel ends inside the new start (nothing that holds the device is lifted in
        // between) or, when there is nothing to replace it with, by a stop.
        QCOMPARE(plugin().count(u"stopVless"_s), replaced ? 0 : 1);
        QCOMPARE(plugin().count(u"startVless"_s), replaced ? 2 : 1);
        if (replaced)
            QCOMPARE(plugin().calls().at(plugin().operations().lastIndexOf(u"startVless"_s)).arguments.value(u"remark"_s),
                     QVariant(u"London 1"_s));
    }

    void selectingWhileDisconnectedOnlySelects()
    {
        // Selecting while disconnected makes no plugin call and changes nothing but the selection.
        const int calls = plugin().calls().size();
        vpn().selectServer(server(kSeoul));
        QCOMPARE(vpn().selectedServer().idText(), kSeoul);
        QCOMPARE(vpn().status(), VpnStatus::disconnected);
        QCOMPARE(plugin().calls().size(), calls);
    }

    void pluginQueueSurvivesAFailure()
    {
        // Only the first initialise is scripted to fail; the second connect runs normally.
        plugin().scriptFailure(u"initializeVless"_s, u"not ready"_s);
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        QTRY_COMPARE(vpn().message(), u"Failed to connect. Please try again."_s);
        QCOMPARE(vpn().status(), VpnStatus::disconnected);

        vpn().toggleConnection();
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        // The failed initialisation is tried again.
        QCOMPARE(plugin().count(u"initializeVless"_s), 2);
    }

    void failedStopKeepsTheStatusWithAMessage()
    {
        QVERIFY(connectSeoul());
        // When the stop fails, the controller keeps showing connected and sets the generic message
        // instead.
        plugin().scriptFailure(u"stopVless"_s, u"stuck"_s);
        vpn().disconnect();
        QTRY_COMPARE(vpn().message(), u"Failed to connect. Please try again."_s);
        QCOMPARE(vpn().status(), VpnStatus::connected);
    }

    void serverListSync()
    {
        const VpnServer seoul = server(kSeoul);
        vpn().selectServer(seoul);
        // Two records built from the same arguments compare unequal here, so the next check shows
        // the catalogue's record replaced the held one.
        const VpnServer fresh = server(kSeoul);
        vpn().syncWithServerList({server(kLondon), fresh});
        QVERIFY(vpn().selectedServer() == fresh); // the catalogue's latest record
        QVERIFY(!(vpn().selectedServer() == seoul));

        // A catalogue without the selected id turns the selection into the placeholder.
        vpn().syncWithServerList({server(kLondon)});
        QVERIFY(vpn().selectedServer().isPlaceholder());
        QCOMPARE(vpn().selectedServer().label(), u"No server selected"_s);

        QVERIFY(connectSeoul());
        const VpnServer connected = vpn().selectedServer();
        // While connected even an empty catalogue leaves the selection alone.
        vpn().syncWithServerList({});
        QVERIFY(vpn().selectedServer() == connected); // untouched while connected
    }

    void scopeNoteSaysWhenTheWholeDeviceIsNotCarried_data()
    {
        QTest::addColumn<TunnelScope>("scope");
        QTest::addColumn<bool>("noted");
        QTest::newRow("whole device") << TunnelScope::WholeDevice << false;
        QTest::newRow("proxy only, as asked") << TunnelScope::ProxyOnly << false;
        QTest::newRow("no helper") << TunnelScope::ProxyOnlyNoHelper << true;
        QTest::newRow("helper refused") << TunnelScope::ProxyOnlyHelperFailed << true;
        QTest::newRow("helper lost") << TunnelScope::ProxyOnlyHelperLost << true;
    }

    void scopeNoteSaysWhenTheWholeDeviceIsNotCarried()
    {
        QFETCH(TunnelScope, scope);
        QFETCH(bool, noted);
        QSignalSpy notes(&vpn(), &VpnCubit::scopeNoteChanged);
        // Pushing WholeDevice first gives every row the same starting scope. The spy counts one
        // signal for that push and a second only when the next scope differs, ProxyOnly included,
        // even though its note stays empty.
        plugin().pushScope(TunnelScope::WholeDevice);
        plugin().pushScope(scope);
        QCOMPARE(vpn().scopeNote().isEmpty(), !noted);
        QCOMPARE(notes.count(), scope == TunnelScope::WholeDevice ? 1 : 2);
    }

    void killSwitchPreferenceReachesTheTunnel()
    {
        QSignalSpy changes(&vpn(), &VpnCubit::killSwitchChanged);
        QCOMPARE(vpn().killSwitch(), false); // off by default
        // Setting the kill switch passes it straight to the plugin, and setting the same value
        // again emits no change signal.
        vpn().setKillSwitch(true);
        QCOMPARE(plugin().killSwitch(), true);
        vpn().setKillSwitch(true);
        QCOMPARE(changes.count(), 1);
        vpn().setKillSwitch(false);
        QCOMPARE(plugin().killSwitch(), false);
        QCOMPARE(changes.count(), 2);
    }

    void connectAfterADropReleasesWhatTheDroppedTunnelHeld()
    {
        plugin().scriptValue(u"getConnectedServerDelay"_s, 21, 150ms);
        vpn().selectServer(server(kSeoul));
        vpn().toggleConnection();
        QTRY_COMPARE(plugin().count(u"getConnectedServerDelay"_s), 1);
        // The drop comes during verification, so the attempt fails.
        plugin().pushStatus(TunnelState::Disconnected); // the core died; a kill switch still holds
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
        const qsizetype before = plugin().calls().size();
        vpn().toggleConnection();
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        const QStringList after = plugin().operations().mid(before);
        // The next connect stops first, releasing what the dropped tunnel held, and only then
        // starts.
        QVERIFY2(after.indexOf(u"stopVless"_s) >= 0 && after.indexOf(u"stopVless"_s) < after.indexOf(u"startVless"_s),
                 qPrintable(after.join(u", "_s)));
        // A connect after the user's own disconnect has nothing to release.
        vpn().disconnect();
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
        const qsizetype stops = plugin().count(u"stopVless"_s);
        vpn().toggleConnection();
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        // After the user's own disconnect nothing is left to release, so the connect adds no stop.
        QCOMPARE(plugin().count(u"stopVless"_s), stops);
    }

    // What the network and power watchers call: while connected each brings the tunnel back at once
    // (a start over the running one, no stop); while disconnected nothing happens.
    void networkAndPowerEventsReconnectAtOnce_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("route changed") << u"network"_s;
        QTest::newRow("resumed") << u"resume"_s;
        QTest::newRow("network gone and back") << u"available"_s;
    }
    void networkAndPowerEventsReconnectAtOnce()
    {
        QFETCH(QString, event);
        // "available" fires as a loss of network; the test brings it back itself.
        const auto fire = [&] {
            if (event == u"network")
                vpn().networkChanged();
            else if (event == u"resume")
                vpn().resumed();
            else
                vpn().setNetworkAvailable(false);
        };
        vpn().selectServer(server(kSeoul));
        // While disconnected none of the events acts; the network is restored and no plugin call
        // has been made.
        fire();
        vpn().setNetworkAvailable(true);
        QCOMPARE(vpn().status(), VpnStatus::disconnected);
        QCOMPARE(plugin().calls().size(), 0);

        QVERIFY(connectSeoul());
        Recorder recorder(vpn());
        const int starts = plugin().count(u"startVless"_s);
        // While connected each event brings exactly one start over the running tunnel, no stop,
        // and a reconnecting then connected pair of states.
        fire();
        if (event == u"available") {
            QCOMPARE(vpn().status(), VpnStatus::reconnecting);
            // 100ms covers several 20ms probe gaps with no start, because nothing is tried while
            // the network is down.
            QTest::qWait(100); // several probe gaps: nothing is tried against a dead network
            QCOMPARE(plugin().count(u"startVless"_s), starts);
            vpn().setNetworkAvailable(true);
        }
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        QCOMPARE(plugin().count(u"startVless"_s), starts + 1);
        QCOMPARE(plugin().count(u"stopVless"_s), 0);
        QCOMPARE(recorder.statuses(), QList({VpnStatus::reconnecting, VpnStatus::connected}));
    }

    // A connection that stays dead moves to the next server of the catalogue, unless the user
    // picked the server by hand and turned failover off.
    void failoverToTheNextServer_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::addColumn<bool>("failover");
        QTest::addColumn<bool>("moves");
        QTest::newRow("picked by hand, failover on") << true << true << true;
        QTest::newRow("picked by hand, failover off") << true << false << false;
        QTest::newRow("restored, failover off") << false << false << true;
    }
    void failoverToTheNextServer()
    {
        QFETCH(bool, byHand);
        QFETCH(bool, failover);
        QFETCH(bool, moves);
        // Setting true emits no change signal, so failover is already on by default; the
        // failover-off rows emit one.
        QSignalSpy failoverChanged(&vpn(), &VpnCubit::failoverChanged);
        vpn().setFailover(failover);
        QCOMPARE(failoverChanged.size(), failover ? 0 : 1);
        const QList<VpnServer> catalogue{server(kSeoul), server(kLondon, u"London"_s)};
        // By hand: the catalogue is known first, then the user picks Seoul. Restored: Seoul is
        // held first and the catalogue then supplies it.
        if (byHand) {
            vpn().syncWithServerList(catalogue);
            vpn().selectServer(server(kSeoul));
        } else {
            vpn().selectServer(server(kSeoul));
            vpn().syncWithServerList(catalogue); // the selection restored from the catalogue, as at start
        }
        vpn().toggleConnection();
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        Recorder recorder(vpn());
        // Every probe answer turns negative, so each reconnect fails verification on every server.
        plugin().defaultDelayMs = -1; // every server stays dead
        vpn().resumed();
        // Three failed attempts per server: two rounds of them.
        QTRY_VERIFY(plugin().count(u"getConnectedServerDelay"_s) >= 8);
        QStringList selected, remarks;
        for (const VpnState &state : recorder.states) {
            // Consecutive repeats collapse, so the list reads as the order of servers moved
            // through.
            if (selected.isEmpty() || selected.last() != state.selectedServer.idText())
                selected.append(state.selectedServer.idText());
        }
        for (const auto &call : plugin().calls()) {
            if (call.operation == u"startVless")
                remarks.append(call.arguments.value(u"remark"_s).toString());
        }
        if (moves) {
            // To London, then back round to Seoul; each a start over the running tunnel.
            QCOMPARE(selected.mid(0, 3), QStringList({kSeoul, kLondon, kSeoul}));
            QVERIFY(remarks.contains(u"London 1"_s));
            QVERIFY(!vpn().notice().isEmpty());
            QCOMPARE(plugin().count(u"stopVless"_s), 0); // moved without lifting anything
        } else {
            QCOMPARE(selected, QStringList{kSeoul});
            QVERIFY(!remarks.contains(u"London 1"_s));
            QCOMPARE(vpn().selectedServer().idText(), kSeoul);
            QCOMPARE(vpn().notice(), QString());
        }
        // With every server dead the controller keeps reconnecting and never settles on
        // disconnected.
        QCOMPARE(vpn().status(), VpnStatus::reconnecting);
        // Back on its feet: connected, the notice stays until the user acts.
        plugin().defaultDelayMs = 5;
        QTRY_COMPARE(vpn().status(), VpnStatus::connected);
        vpn().disconnect();
        QTRY_COMPARE(vpn().status(), VpnStatus::disconnected);
        QCOMPARE(vpn().notice(), QString());
    }

    // The user's disconnect ends a reconnect within a second in each of its waiting steps.
    void disconnectEndsEveryReconnectingStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("probe in flight") << u"probe"_s;
        QTest::newRow("back-off") << u"backoff"_s;
        QTest::newRow("network down") << u"offline"_s;
    }
    void disconnectEndsEveryReconnectingStep()
    {
        QFETCH(QString, step);
        QVERIFY(connectSeoul());
        if (step == u"probe") {
            // The probe answers only after a minute, so the reconnect is waiting on a probe that
            // only a cancel can end.
            plugin().scriptValue(u"getConnectedServerDelay"_s, 9, 60s); // only a cancel ends it
            vpn().resumed();
            QTRY_COMPARE(plugin().count(u"getConnectedServerDelay"_s), 2);
        } else if (step == u"backoff") {
            plugin().scriptFailure(u"startVless"_s, u"refused"_s);
            plugin().pushStatus(TunnelState::Disconnected);
            // The restart fails and a second start is made; the third then waits out its back-off.
            QTRY_COMPARE(plugin().count(u"startVless"_s), 2); // the next waits its back-off
        } else {
            vpn().setNetworkAvailable(false);
        }
        QCOMPARE(vpn().status(), VpnStatus::reconnecting);
        vpn().disconnect();
        // The user's disconnect ends each of these steps within one second.
        QTRY_COMPARE_WITH_TIMEOUT(vpn().status(), VpnStatus::disconnected, 1000);
        const int calls = plugin().calls().size();
        // The network returning and 150ms passing, longer than the back-off and probe gaps, bring
        // no further plugin calls.
        vpn().setNetworkAvailable(true);
        QTest::qWait(150); // past the back-off and probe gaps
        QCOMPARE(plugin().calls().size(), calls);
        QCOMPARE(vpn().status(), VpnStatus::disconnected);
    }

    void closeStopsTheTunnelAndSilencesEverything()
    {
        QVERIFY(connectSeoul());
        QSignalSpy changes(&vpn(), &CubitBase::stateChanged);
        // close stops the tunnel once. The later drop and toggle then publish nothing, and the
        // status stays at its last published value, connected.
        vpn().close();
        QTRY_COMPARE(plugin().count(u"stopVless"_s), 1);
        plugin().pushStatus(TunnelState::Disconnected);
        vpn().toggleConnection();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(vpn().status(), VpnStatus::connected);
    }
};

// Runs without a GUI application, since the controller needs no windows.
QTEST_GUILESS_MAIN(TestVpnCubit)
#include "tst_vpn_cubit.moc"
