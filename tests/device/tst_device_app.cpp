// The whole device as the application wires it: signed in against the development service, the
// connection asks for the whole device, tovra-netd captures, the kill switch (a kept preference)
// holds past a core that dies, and signing out lifts it. In network namespaces of the test's own.

#include "network_lab.h"

#include "dev_service.h"
#include "root/tovra_vpn_app.h"
#include "tunnel/core_process_tunnel.h"
#include "vless_server.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestDeviceApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void killSwitchHoldsWhileWantedAndSignOutLiftsIt();

private:
    bool tableExists()
    {
        return m_network->client.run({u"nft"_s, u"list"_s, u"table"_s, u"inet"_s, u"tovra"_s}) == 0;
    }
    std::unique_ptr<TovraVpnApp> makeApp();
    bool connectSeoul(TovraVpnApp &app);

    std::unique_ptr<lab::Network> m_network;
    std::unique_ptr<lab::Entered> m_inClient;
    QTemporaryDir m_profile;
    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<QProcess> m_helper;
    CoreProcessTunnel *m_tunnel = nullptr;
};

void TestDeviceApp::initTestCase()
{
    if (const QString why = lab::Network::unavailableReason({u"ip"_s, u"nft"_s, u"v2ray"_s}); !why.isEmpty())
        QSKIP(qPrintable(why));
    m_network = std::make_unique<lab::Network>();
    if (!m_network->isReady())
        QSKIP(qPrintable(u"network namespaces are not permitted here: "_s + m_network->errorString()));

    DevService seedReader; // only to read the seed's user ids
    m_vless = std::make_unique<VlessServerFixture>(QStringList{seedReader.demoAccount().id});
    {
        const lab::Entered inInternet(m_network->internet);
        m_vless->placeAt(lab::kServerHost, m_network->internet.exec());
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    }

    // The client, its service on loopback and the helper all live in the client namespace.
    m_inClient = std::make_unique<lab::Entered>(m_network->client);
    QVERIFY(m_inClient->isValid());
    const QString socket = m_profile.filePath(u"netd.sock"_s);
    m_helper = std::make_unique<QProcess>();
    m_helper->setProcessChannelMode(QProcess::ForwardedChannels);
    m_helper->start(qEnvironmentVariable("TOVRA_NETD"), {u"--user"_s, u"0"_s, u"--socket"_s, socket});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
    qputenv("TOVRA_NETD_SOCKET", socket.toUtf8());
    qputenv("TOVRA_DNS_RESOLVER", lab::kInternetHost.toUtf8());

    m_service = std::make_unique<DevService>(DevService::Options{
        .extraArguments = m_vless->devServiceArguments()});
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    m_service->exportToEnvironment();
    qputenv("TOVRA_DATA_DIR", m_profile.path().toUtf8());
    qputenv("TOVRA_CONNECTIVITY_URL", m_vless->probeUrl().toString().toUtf8());
}

void TestDeviceApp::cleanupTestCase()
{
    m_service.reset();
    if (m_helper) {
        m_helper->terminate();
        m_helper->waitForFinished(10000);
    }
    m_inClient.reset();
    m_vless.reset();
    m_network.reset();
}

std::unique_ptr<TovraVpnApp> TestDeviceApp::makeApp()
{
    auto tunnel = std::make_unique<CoreProcessTunnel>(CoreProcessTunnelLimits{.statusTick = 250ms}, m_profile.path());
    m_tunnel = tunnel.get();
    auto app = std::make_unique<TovraVpnApp>(m_profile.filePath(u"preferences.ini"_s), std::move(tunnel));
    app->gate(); // installs the sign-out resets
    return app;
}

bool TestDeviceApp::connectSeoul(TovraVpnApp &app)
{
    const DevService::Account account = m_service->demoAccount();
    app.auth()->login(account.email, account.password);
    if (!QTest::qWaitFor([&] { return app.auth()->status() == AuthStatus::authenticated; }, 15'000))
        return false;
    app.servers()->load();
    if (!QTest::qWaitFor([&] { return app.servers()->status() == LoadStatus::success; }, 15'000))
        return false;
    for (const VpnServer &server : app.servers()->state().servers) {
        if (server.idText() == u"kr-seoul-1")
            app.vpn()->selectServer(server);
    }
    app.vpn()->toggleConnection();
    return QTest::qWaitFor([&] { return app.vpn()->status() == VpnStatus::connected; }, 20'000);
}

void TestDeviceApp::killSwitchHoldsWhileWantedAndSignOutLiftsIt()
{
    {
        const auto first = makeApp();
        QCOMPARE(first->vpn()->killSwitch(), false); // off by default
        first->vpn()->setKillSwitch(true);
    }
    const auto app = makeApp();
    QCOMPARE(app->vpn()->killSwitch(), true); // kept between runs

    QVERIFY(connectSeoul(*app));
    QCOMPARE(m_tunnel->scope(), TunnelScope::WholeDevice);
    QCOMPARE(app->vpn()->scopeNote(), QString());
    QVERIFY(tableExists());

    // The core dies: the user has not asked to stop, so the kill switch holds and the client brings
    // the tunnel back by itself.
    const qint64 firstCore = m_tunnel->corePid();
    ::kill(pid_t(firstCore), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(app->vpn()->status(), VpnStatus::reconnecting, 10'000);
    QVERIFY(tableExists());
    QTRY_COMPARE_WITH_TIMEOUT(app->vpn()->status(), VpnStatus::connected, 15'000);
    QVERIFY(m_tunnel->corePid() != 0 && m_tunnel->corePid() != firstCore);
    QCOMPARE(m_tunnel->scope(), TunnelScope::WholeDevice);

    // Signing out disconnects, and the kill switch lifts.
    app->auth()->signOut();
    QTRY_COMPARE_WITH_TIMEOUT(app->auth()->status(), AuthStatus::unauthenticated, 15'000);
    QTRY_VERIFY_WITH_TIMEOUT(!tableExists(), 10'000);
}

QTEST_MAIN(TestDeviceApp)
#include "tst_device_app.moc"
