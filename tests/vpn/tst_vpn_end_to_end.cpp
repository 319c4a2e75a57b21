// The whole road of a connection, wired as the application wires it: the development service
// hands out a profile that points at a real VLESS server (v2ray on loopback), the core-process
// tunnel carries the probe to a local 204 endpoint.

#include "root/tovra_vpn_app.h"
#include "dev_service.h"
#include "tunnel/core_process_tunnel.h"
#include "vless_server.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestVpnEndToEnd : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_profile;
    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<TovraVpnApp> m_app;
    CoreProcessTunnel *m_tunnel = nullptr;

    bool signIn(const DevService::Account &account)
    {
        m_app->auth()->login(account.email, account.password);
        return QTest::qWaitFor([&] { return m_app->auth()->status() == AuthStatus::authenticated; }, 15'000);
    }

    // Loads the catalogue and selects the Seoul server from it.
    bool selectSeoul()
    {
        m_app->servers()->load();
        if (!QTest::qWaitFor([&] { return m_app->servers()->status() == LoadStatus::success; }, 15'000))
            return false;
        for (const VpnServer &server : m_app->servers()->state().servers) {
            if (server.idText() == u"kr-seoul-1") {
                m_app->vpn()->selectServer(server);
                return m_app->vpn()->selectedServer() == server;
            }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (VlessServerFixture::v2rayProgram().isEmpty())
            QSKIP("v2ray is not installed");
        QVERIFY(m_profile.isValid());
        DevService seedReader; // only to read the seed's user ids
        m_vless = std::make_unique<VlessServerFixture>(
            QStringList{seedReader.demoAccount().id, seedReader.noPlanAccount().id});
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    }

    void init()
    {
        m_service = std::make_unique<DevService>(DevService::Options{
            .extraArguments = m_vless->devServiceArguments()});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
        qputenv("TOVRA_DATA_DIR", m_profile.path().toUtf8());
        qputenv("TOVRA_CONNECTIVITY_URL", m_vless->probeUrl().toString().toUtf8());
        auto tunnel = std::make_unique<CoreProcessTunnel>(
            CoreProcessTunnelLimits{.statusTick = std::chrono::milliseconds(250)}, m_profile.path());
        m_tunnel = tunnel.get();
        m_app = std::make_unique<TovraVpnApp>(m_profile.filePath(u"preferences.ini"_s), std::move(tunnel));
        m_app->locale(); // as at the first frame: the catalogue is Mongolian
        m_app->gate();   // installs the sign-out resets
    }

    void cleanup()
    {
        m_app.reset();
        m_service.reset();
    }

    void connectsThroughTheRealTunnelAndSignOutDisconnects()
    {
        QVERIFY(signIn(m_service->demoAccount()));
        QVERIFY(selectSeoul());
        VpnCubit *vpn = m_app->vpn();
        const int probesBefore = m_vless->probeCount();

        vpn->toggleConnection();
        QCOMPARE(vpn->status(), VpnStatus::connecting);
        QTRY_COMPARE_WITH_TIMEOUT(vpn->status(), VpnStatus::connected, 20'000);
        QVERIFY(vpn->pingMs() >= 0);
        QVERIFY(m_vless->probeCount() > probesBefore); // the probe went through the tunnel
        QVERIFY(m_tunnel->socksPort() != 0);
        QCOMPARE(vpn->message(), QString());

        // The tunnel's status events advance the counter.
        QTRY_VERIFY_WITH_TIMEOUT(vpn->connectedSeconds() >= 1, 5'000);
        QTRY_VERIFY_WITH_TIMEOUT(vpn->connectedSeconds() >= 2, 5'000);
        QCOMPARE(vpn->status(), VpnStatus::connected);

        // A catalogue reload while connected leaves the selection alone.
        const VpnServer selected = vpn->selectedServer();
        m_app->servers()->load();
        QTRY_COMPARE(m_app->servers()->status(), LoadStatus::success);
        QVERIFY(vpn->selectedServer() == selected);

        vpn->disconnect();
        QTRY_COMPARE(vpn->status(), VpnStatus::disconnected);
        QCOMPARE(vpn->connectedSeconds(), 0);
        QCOMPARE(m_tunnel->socksPort(), 0);
        // Once disconnected, the next load re-selects the fresh record of the same server.
        m_app->servers()->load();
        QTRY_COMPARE(m_app->servers()->status(), LoadStatus::success);
        QVERIFY(!(vpn->selectedServer() == selected));
        QCOMPARE(vpn->selectedServer().idText(), u"kr-seoul-1"_s);

        // Signing out stops a running connection.
        vpn->toggleConnection();
        QTRY_COMPARE_WITH_TIMEOUT(vpn->status(), VpnStatus::connected, 20'000);
        m_app->auth()->signOut();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->auth()->status(), AuthStatus::unauthenticated, 15'000);
        QTRY_COMPARE(vpn->status(), VpnStatus::disconnected);
        QTRY_COMPARE(m_tunnel->corePid(), 0);
    }

    void accountWithoutAPlanNeedsOne()
    {
        QVERIFY(signIn(m_service->noPlanAccount()));
        QVERIFY(selectSeoul());
        VpnCubit *vpn = m_app->vpn();
        vpn->toggleConnection();
        QTRY_VERIFY_WITH_TIMEOUT(vpn->needsPlan(), 15'000);
        QCOMPARE(vpn->status(), VpnStatus::disconnected);
        QCOMPARE(vpn->message(), u"VPN холбогдох эрхгүй — идэвхтэй багц аваарай."_s); // Mongolian by default
        QCOMPARE(m_tunnel->corePid(), 0);
    }
};

QTEST_MAIN(TestVpnEndToEnd)
#include "tst_vpn_end_to_end.moc"
