// The entitlement container and the access guard against a private development service: the
// entitlement answers are real, the tunnel is scripted.

#include "../vpn/vpn_harness.h"
#include "cubit/entitlement/entitlement_cubit.h"
#include "cubit/vpn/vpn_cubit.h"
#include "scripted_tunnel_plugin.h"
#include "widgets/entitlement/vpn_entitlement_guard.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A single verification attempt with short pauses and probe timeout, so connect and disconnect
// settle quickly in these tests.
const VpnVerifyLimits kFastLimits{.attempts = 1, .pause = 10ms, .probeTimeout = 300ms};

VpnServer seoul()
{
    return ServerModel{.id = u"kr-seoul-1"_s, .name = u"Seoul 1"_s, .countryCode = u"KR"_s,
                       .countryName = u"South Korea"_s, .location = u"Seoul"_s}
        .toVpnServer();
}

} // namespace

class TestEntitlementGuard : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<vpntest::SignedInApi> m_api;
    std::unique_ptr<ScriptedTunnelPlugin> m_plugin;
    std::unique_ptr<VpnCubit> m_vpn;
    std::unique_ptr<EntitlementCubit> m_entitlement;
    std::unique_ptr<VpnEntitlementGuard> m_guard;

    QString demo() const { return m_service->demoAccount().email; }

    // Loads and waits for the answer; the status it ended with.
    LoadStatus load()
    {
        m_entitlement->load();
        // Wrapped in a lambda because QTRY_VERIFY returns on failure, which only compiles in a
        // function returning void.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_entitlement->status() != LoadStatus::loading, 10'000); }();
        return m_entitlement->status();
    }

    bool connect()
    {
        m_vpn->selectServer(seoul());
        m_vpn->toggleConnection();
        // True once the cubit reports connected within 10 s; false on timeout, for the caller to
        // check.
        return QTest::qWaitFor([&] { return m_vpn->status() == VpnStatus::connected; }, 10'000);
    }

private Q_SLOTS:
    // The service is started and the account signed in once for all tests; init only resets the
    // service state.
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_api = std::make_unique<vpntest::SignedInApi>(*m_service);
        QVERIFY(m_api->signIn(m_service->demoAccount()));
    }

    void init()
    {
        QVERIFY(m_service->reset());
        // Every test starts with an active plan, so a load allows the VPN until a test deactivates
        // it.
        QVERIFY(m_service->setPlanActive(demo(), true, 30));
        m_plugin = std::make_unique<ScriptedTunnelPlugin>();
        m_vpn = std::make_unique<VpnCubit>(m_api->api, *m_plugin, kFastLimits, u"http://127.0.0.1:9/generate_204"_s);
        m_entitlement = std::make_unique<EntitlementCubit>(m_api->authService);
        // The guard gets a getter rather than the cubit itself and reads m_vpn each time it needs
        // it.
        m_guard = std::make_unique<VpnEntitlementGuard>(*m_entitlement, [this] { return m_vpn.get(); });
    }

    void cleanup()
    {
        // Torn down in reverse order of creation: the guard first, since it refers to the
        // entitlement and the VPN cubit, and the plugin last, since the VPN cubit uses it.
        m_guard.reset();
        m_entitlement.reset();
        m_vpn.reset();
        m_plugin.reset();
    }

    // Each load passes through loading; a failure keeps the last entitlement and never blocks.
    void loadCycle()
    {
        QList<LoadStatus> seen;
        // Records the status of every state change, so the order of loading, result and reset can
        // be compared at the end.
        m_entitlement->listen([&](const EntitlementState &, const EntitlementState &s) { seen.append(s.status); });

        QCOMPARE(load(), LoadStatus::success);
        QVERIFY(m_entitlement->state().entitlement->vpnDeviceLimit > 0);
        QVERIFY(m_entitlement->state().entitlement->hasActiveSubscription);
        QVERIFY(!m_entitlement->isBlockedFromVpn());
        QCOMPARE(m_entitlement->planBadge(), PlanBadgeStatus::active);
        QVERIFY(!m_entitlement->expiryDateText().isEmpty());

        QVERIFY(m_service->setPlanActive(demo(), false));
        QCOMPARE(load(), LoadStatus::success);
        QVERIFY(m_entitlement->isBlockedFromVpn());
        QCOMPARE(m_entitlement->planBadge(), PlanBadgeStatus::expired);
        QCOMPARE(m_entitlement->planLabel(), u"Plan expired"_s);

        QVERIFY(m_service->addFault({.path = u"/api/v1/auth/entitlement"_s, .status = 503}));
        QCOMPARE(load(), LoadStatus::failure);
        QVERIFY(!m_entitlement->error().isEmpty());
        // A failed load does not block the VPN, even though the last entitlement it kept was
        // expired.
        QVERIFY(!m_entitlement->isBlockedFromVpn());
        QCOMPARE(m_entitlement->state().entitlement->vpnDeviceLimit, 0); // kept
        QCOMPARE(m_entitlement->planBadge(), PlanBadgeStatus::expired);

        QVERIFY(m_service->clearFaults());
        QCOMPARE(load(), LoadStatus::success);
        QVERIFY(m_entitlement->error().isEmpty());
        QVERIFY(m_entitlement->isBlockedFromVpn());

        m_entitlement->reset();
        // reset returns to the default state and is itself seen as a change to initial.
        QCOMPARE(m_entitlement->state(), EntitlementState{});
        QCOMPARE(seen, QList({LoadStatus::loading, LoadStatus::success, LoadStatus::loading, LoadStatus::success,
                              LoadStatus::loading, LoadStatus::failure, LoadStatus::loading, LoadStatus::success,
                              LoadStatus::initial}));
    }

    void guardDropsLiveConnection()
    {
        QCOMPARE(load(), LoadStatus::success);
        QVERIFY(connect());
        // A reload that still allows the VPN leaves the tunnel alone.
        QCOMPARE(load(), LoadStatus::success);
        QCOMPARE(m_vpn->status(), VpnStatus::connected);
        // stopVless counts the times the tunnel was asked to stop; the guard must not stop it
        // while the plan still allows the VPN.
        QCOMPARE(m_plugin->count(u"stopVless"_s), 0);

        QVERIFY(m_service->setPlanActive(demo(), false));
        QCOMPARE(load(), LoadStatus::success);
        QTRY_COMPARE(m_vpn->status(), VpnStatus::disconnected);
        QCOMPARE(m_plugin->count(u"stopVless"_s), 1);

        // Still blocked on the next reload, but nothing is live: nothing to stop.
        QCOMPARE(load(), LoadStatus::success);
        // Gives the guard time to act on the reload before the stop count is checked.
        QTest::qWait(50);
        QCOMPARE(m_plugin->count(u"stopVless"_s), 1);
    }

    void guardDropsAttemptInProgress()
    {
        // The config request is held back for 800 ms so that the attempt is still connecting when
        // the plan goes away.
        QVERIFY(m_service->addFault({.path = u"/api/v1/vpn/config"_s, .delayMs = 800}));
        m_vpn->selectServer(seoul());
        m_vpn->toggleConnection();
        QCOMPARE(m_vpn->status(), VpnStatus::connecting);
        QVERIFY(m_service->setPlanActive(demo(), false));
        QCOMPARE(load(), LoadStatus::success);
        QTRY_COMPARE(m_vpn->status(), VpnStatus::disconnected);
        // The superseded profile answer changes nothing later.
        QTest::qWait(1000);
        QCOMPARE(m_vpn->status(), VpnStatus::disconnected);
        // Dropped by the guard, not by a plan refusal from the service, so needsPlan stays false.
        QVERIFY(!m_vpn->needsPlan());
    }

    void failedReloadNeverDrops()
    {
        QCOMPARE(load(), LoadStatus::success);
        QVERIFY(connect());
        QVERIFY(m_service->addFault({.path = u"/api/v1/auth/entitlement"_s, .status = 500}));
        QCOMPARE(load(), LoadStatus::failure);
        // Gives the guard time to act; a failed reload must leave the live tunnel alone.
        QTest::qWait(50);
        QCOMPARE(m_vpn->status(), VpnStatus::connected);
    }
};

QTEST_GUILESS_MAIN(TestEntitlementGuard)
#include "tst_entitlement_guard.moc"
