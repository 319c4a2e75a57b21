// The signed-in user's road through the real window under a real display: the development
// service hands out a profile pointing at a real VLESS server (v2ray on loopback). Sign in, pick
// "jp" in the picker, connect, watch the timer, disconnect from the tray menu, then lose the plan
// while connected: the guard drops the tunnel and the next connect shows the plan-expired sheet.
// With TOVRA_SHOTS_DIR set, it saves screenshots of each step in both languages.

#include "core/preferences_store.h"
#include "root/tovra_vpn_app.h"
#include "desktop/tray/desktop_tray.h"
#include "dev_service.h"
#include "quick_items.h"
#include "tunnel/core_process_tunnel.h"
#include "vless_server.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

class TestShellEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_profile;
    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<TovraVpnApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_language;

    QQuickItem *find(const QString &name) const { return quickitems::find(m_window, name); }
    void click(const QString &name)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = find(name)), qPrintable(name));
        quickitems::click(item);
    }
    QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("TOVRA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(450); // let transitions settle
        QDir().mkpath(dir);
        m_window->grabWindow().save(dir + u'/' + name + u'-' + m_language + u".png"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display (run under xvfb-run)");
        if (VlessServerFixture::v2rayProgram().isEmpty())
            QSKIP("v2ray is not installed");
        QVERIFY(m_profile.isValid());
        DevService seedReader;
        m_vless = std::make_unique<VlessServerFixture>(QStringList{seedReader.demoAccount().id});
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    }

    void cleanup()
    {
        m_engine.reset();
        m_app.reset();
        m_service.reset();
    }

    void road_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }
    void road()
    {
        QFETCH(QString, language);
        m_language = language;
        m_service = std::make_unique<DevService>(DevService::Options{
            .extraArguments = m_vless->devServiceArguments()});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
        QTemporaryDir data;
        qputenv("TOVRA_DATA_DIR", data.path().toUtf8());
        qputenv("TOVRA_CONNECTIVITY_URL", m_vless->probeUrl().toString().toUtf8());
        // No network helper: the whole device is asked for and only the proxy is offered.
        qputenv("TOVRA_NETD_SOCKET", data.filePath(u"no-netd.sock"_s).toUtf8());
        auto tunnel = std::make_unique<CoreProcessTunnel>(
            CoreProcessTunnelLimits{.statusTick = std::chrono::milliseconds(250)}, data.path());
        CoreProcessTunnel *core = tunnel.get();
        const QString preferences = data.filePath(u"preferences.ini"_s);
        QVERIFY(PreferencesStore(preferences).write(u"onboarding_seen"_s, true));
        m_app = std::make_unique<TovraVpnApp>(preferences, std::move(tunnel));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_app->attachEngine(m_engine.get());
        m_engine->load(QUrl(u"qrc:/Tovra/root/Main.qml"_s));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        m_window->resize(1280, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        if (language == u"en")
            m_app->locale()->setLanguage(u"en"_s);

        // Sign in as the demo account.
        const auto demo = m_service->demoAccount();
        m_app->auth()->login(demo.email, demo.password);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"homePage"_s), 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->entitlement()->status(), LoadStatus::success, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->servers()->status(), LoadStatus::success, 10'000);
        const QString idle = language == u"en" ? u"Not connected"_s : u"Холбогдоогүй"_s;
        QTRY_COMPARE(text(u"statusText"_s), idle);
        shot(u"home-idle"_s);

        // Open the picker from the menu, search "jp", pick Tokyo.
        click(u"menuServers"_s);
        QTRY_VERIFY(find(u"pickerSearch"_s));
        shot(u"picker"_s);
        for (const char c : QByteArray("jp"))
            QTest::keyClick(m_window, c);
        click(u"locationRow_jp-tokyo-1"_s);
        QTRY_COMPARE(m_app->vpn()->selectedServer().idText(), u"jp-tokyo-1"_s);
        QTRY_VERIFY(!find(u"serverPicker"_s));

        // Connect; a slow profile answer holds the attempt long enough to see it.
        QVERIFY(m_service->addFault({.path = u"/api/v1/vpn/config"_s, .delayMs = 1500, .times = 1}));
        click(u"connectButton"_s);
        QTRY_COMPARE(m_app->vpn()->status(), VpnStatus::connecting);
        QTRY_COMPARE(text(u"statusText"_s), language == u"en" ? u"Connecting..."_s : u"Холбогдож байна..."_s);
        shot(u"home-connecting"_s);
        const QString connected = language == u"en" ? u"Connected"_s : u"Холбогдсон"_s;
        QTRY_COMPARE_WITH_TIMEOUT(text(u"statusText"_s), connected, 25'000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->vpn()->connectedSeconds() >= 1, 6'000);
        const QString first = text(u"elapsedText"_s);
        QTRY_VERIFY_WITH_TIMEOUT(text(u"elapsedText"_s) != first, 6'000);
        QVERIFY(text(u"elapsedText"_s).startsWith(u"00:00:0"_s));
        QVERIFY(find(u"globe"_s)->property("connected").toBool());
        // For as long as it lasts, the stage says the device as a whole is not carried.
        QTRY_VERIFY2(find(u"scopeText"_s), qPrintable(m_app->vpn()->scopeNote()));
        QCOMPARE(text(u"scopeText"_s),
                 language == u"en" ? u"Only apps set to use the proxy"_s : u"Зөвхөн прокси ашигладаг аппууд"_s);
        shot(u"home-connected"_s);

        // Disconnect from the tray menu.
        auto *tray = m_window->contentItem()->findChild<DesktopTray *>(u"desktopTray"_s);
        if (!tray)
            tray = m_window->findChild<DesktopTray *>();
        QVERIFY(tray);
        tray->activate(u"toggle"_s);
        QTRY_COMPARE(m_app->vpn()->status(), VpnStatus::disconnected);
        QTRY_COMPARE(text(u"statusText"_s), idle);
        QVERIFY(!find(u"scopeText"_s));
        QTRY_COMPARE(core->corePid(), 0);

        // Connected again, the plan runs out: the next entitlement load drops the tunnel.
        click(u"connectButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->vpn()->status(), VpnStatus::connected, 25'000);
        QVERIFY(m_service->setPlanActive(demo.email, false));
        m_app->entitlement()->load();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->vpn()->status(), VpnStatus::disconnected, 10'000);
        QTRY_COMPARE(core->corePid(), 0);

        // The next connect shows the plan-expired sheet instead.
        click(u"connectButton"_s);
        QTRY_VERIFY(find(u"accessBlockedSheet"_s));
        QCOMPARE(m_app->vpn()->status(), VpnStatus::disconnected);
        shot(u"sheet-plan-expired"_s);
        click(u"sheetLater"_s);
        QTRY_VERIFY(!find(u"accessBlockedSheet"_s));

        // The device-limit sheet, as a refused profile opens it.
        QVERIFY(m_service->setPlanActive(demo.email, true, 30));
        QVERIFY(m_service->addFault({.path = u"/api/v1/vpn/config"_s, .status = 409,
                                     .body = QByteArray(R"({"error":"Device limit","code":"DEVICE_LIMIT"})")}));
        m_app->entitlement()->load();
        QTRY_VERIFY(!m_app->entitlement()->isBlockedFromVpn());
        click(u"connectButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"deviceLimitSheet"_s), 10'000);
        shot(u"sheet-device-limit"_s);
        click(u"sheetLater"_s);
        QTRY_VERIFY(!find(u"deviceLimitSheet"_s));
    }
};

QTEST_MAIN(TestShellEndToEnd)
#include "tst_shell_end_to_end.moc"
