// The signed-in shell in the real window against the development service, with a scripted
// tunnel: the top menu's two layouts, the picker, the first Connect, and the home page's
// refusals.

#include "../signin/qml_harness.h"
#include "core/preferences_store.h"
#include "root/tovra_vpn_app.h"
#include "dev_service.h"
#include "quick_items.h"
#include "scripted_tunnel_plugin.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

class TestShellUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<TovraVpnApp> m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    ScriptedTunnelPlugin *m_tunnel = nullptr; // owned by m_root

    QQuickItem *find(const QString &name) const { return quickitems::find(m_window, name); }
    static void click(QQuickItem *item) { quickitems::click(item); }
    QString demo() const { return m_service->demoAccount().email; }
    int configRequests() { return m_service->requestCount("GET", "/api/v1/vpn/config"); }

    void signIn(const DevService::Account &account = DevService::demoAccount())
    {
        m_root->auth()->login(account.email, account.password);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"homePage"_s), 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(m_root->entitlement()->status(), LoadStatus::success, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(m_root->servers()->status(), LoadStatus::success, 10'000);
    }

    void selectJapan()
    {
        for (const VpnServer &server : m_root->servers()->state().servers)
            if (server.idText() == u"jp-tokyo-1")
                m_root->vpn()->selectServer(server);
        QTRY_COMPARE(m_root->vpn()->selectedServer().idText(), u"jp-tokyo-1"_s);
    }

    // The window, in `language`, at 1280 x 820.
    void openWindow(const QString &language = u"en"_s)
    {
        m_data = std::make_unique<QTemporaryDir>();
        qputenv("TOVRA_DATA_DIR", m_data->path().toUtf8());
        const QString preferences = m_data->filePath(u"preferences.ini"_s);
        QVERIFY(PreferencesStore(preferences).write(u"onboarding_seen"_s, true));
        QVERIFY(PreferencesStore(preferences).write(u"app_locale"_s, language));
        auto tunnel = std::make_unique<ScriptedTunnelPlugin>();
        m_tunnel = tunnel.get();
        m_root = std::make_unique<TovraVpnApp>(preferences, std::move(tunnel));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_root->attachEngine(m_engine.get());
        m_engine->load(QUrl(u"qrc:/Tovra/root/Main.qml"_s));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->resize(1280, 820);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_COMPARE(m_root->locale()->languageCode(), language);
    }

    // Types into the picker's search field and chooses the one row left.
    void pickTokyo()
    {
        QTRY_VERIFY(find(u"pickerSearch"_s));
        click(find(u"pickerSearch"_s)); // the keyboard goes there once the opening ends; the click does not wait
        for (const char c : QByteArray("  JP "))
            QTest::keyClick(m_window, c);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = find(u"locationRow_jp-tokyo-1"_s)));
        QTRY_VERIFY(!find(u"locationRow_kr-seoul-1"_s));
        click(row);
        QTRY_COMPARE(m_root->vpn()->selectedServer().idText(), u"jp-tokyo-1"_s);
        QTRY_VERIFY(!find(u"serverPicker"_s));
    }

    static void addLanguages()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
    }

    void init()
    {
        QVERIFY(m_service->reset());
        QVERIFY(m_service->setPlanActive(demo(), true, 30));
    }

    void cleanup()
    {
        m_engine.reset();
        m_root.reset();
        m_data.reset();
    }

    void menuLayoutSwitchesAt670_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("669") << 669 << false;
        QTest::newRow("670") << 670 << true;
        QTest::newRow("420") << 420 << false;
        QTest::newRow("1080") << 1080 << true;
    }
    void menuLayoutSwitchesAt670()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QmlHarness harness(engine);
        QQuickWindow *window = harness.load(
            QByteArray("Window { width: 1200; height: 300; TopMenu { objectName: 'menu'; width: ")
            + QByteArray::number(width) + " } }");
        QVERIFY(window);
        QQuickItem *brand = harness.find(u"menuBrand"_s);
        QQuickItem *profile = harness.find(u"menuProfile"_s);
        QQuickItem *home = harness.find(u"menuHome"_s);
        QQuickItem *settings = harness.find(u"menuSettings"_s);
        QVERIFY(brand && profile && home && settings);
        QCOMPARE(harness.find(u"menu"_s)->property("wide").toBool(), wide);
        const qreal brandY = harness.scenePos(brand).y();
        const qreal homeY = harness.scenePos(home).y();
        // Brand left, Profile right, always on the first line.
        QCOMPARE(harness.scenePos(profile).y() + profile->height() / 2, brandY + brand->height() / 2);
        QVERIFY(harness.scenePos(profile).x() + profile->width() > width - 30);
        QVERIFY(harness.scenePos(brand).x() < 30);
        if (wide) {
            QVERIFY(qAbs(homeY - brandY) < 4);
        } else {
            QVERIFY(homeY >= brandY + brand->height());
            // The middle items stay centred.
            const qreal left = harness.scenePos(home).x();
            const qreal right = harness.scenePos(settings).x() + settings->width();
            QVERIFY(qAbs((left + right) / 2 - width / 2.0) < 2);
        }
        QVERIFY(harness.find(u"menu"_s)->height() >= 60);
    }

    // A new user's first Connect: with no selection it opens the picker, and the location picked
    // there connects.
    void firstConnectConnectsToThePick_data() { addLanguages(); }
    void firstConnectConnectsToThePick()
    {
        QFETCH(QString, language);
        openWindow(language);
        signIn();
        QVERIFY(!m_root->vpn()->hasSelection());
        click(find(u"connectButton"_s));
        pickTokyo();
        QTRY_COMPARE_WITH_TIMEOUT(m_root->vpn()->status(), VpnStatus::connected, 10'000);
        // The picker's delay test and the connection each ask for the profile once.
        QTRY_COMPARE(configRequests(), 2);
    }

    // The picker opened from the location button only chooses.
    void locationButtonOnlyChooses_data() { addLanguages(); }
    void locationButtonOnlyChooses()
    {
        QFETCH(QString, language);
        openWindow(language);
        signIn();
        click(find(u"locationButton"_s));
        pickTokyo();
        QCOMPARE(m_root->vpn()->status(), VpnStatus::disconnected);
        // The one profile request is the picker's delay test, which never uses the tunnel.
        QTRY_COMPARE(configRequests(), 1);
        QCOMPARE(m_tunnel->count(u"startVless"_s), 0);
    }

    // Connect refused for want of a plan: an account whose plan ended is asked to renew and sees
    // when it ended; one that never had a plan is told just that, with no date.
    void noPlanSheet_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("hadPlan");
        QTest::addColumn<QString>("title");
        QTest::newRow("ended, en") << u"en"_s << true << u"Let's get you back online!"_s;
        QTest::newRow("ended, mn") << u"mn"_s << true << u"Аяллаа дахин үргэлжлүүлье!"_s;
        QTest::newRow("never, en") << u"en"_s << false << u"You don't have a plan yet"_s;
        QTest::newRow("never, mn") << u"mn"_s << false << u"Танд одоогоор багц байхгүй байна"_s;
    }
    void noPlanSheet()
    {
        QFETCH(QString, language);
        QFETCH(bool, hadPlan);
        QFETCH(QString, title);
        openWindow(language);
        // The wallet account's plan ended five days ago; the other never had one.
        signIn(hadPlan ? DevService::walletAccount() : DevService::noPlanAccount());
        QTRY_VERIFY(m_root->entitlement()->isBlockedFromVpn());
        QCOMPARE(m_root->entitlement()->neverHadPlan(), !hadPlan);
        click(find(u"connectButton"_s));
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = find(u"accessBlockedSheet"_s)));
        QCOMPARE(sheet->property("title").toString(), title);
        // No end date for a user who never had a plan (only shown items are found).
        if (!hadPlan)
            QVERIFY(!find(u"expiryRow"_s));
        QCOMPARE(m_root->vpn()->status(), VpnStatus::disconnected);
        QCOMPARE(m_tunnel->count(u"startVless"_s), 0);
    }

    // A blocked account gets the plan-expired sheet instead of a connection attempt.
    void blockedConnectOpensPlanSheet()
    {
        openWindow();
        signIn();
        selectJapan();
        QVERIFY(m_service->setPlanActive(demo(), false));
        m_root->entitlement()->load();
        QTRY_VERIFY(m_root->entitlement()->isBlockedFromVpn());
        click(find(u"connectButton"_s));
        QTRY_VERIFY(find(u"accessBlockedSheet"_s));
        QCOMPARE(m_root->vpn()->status(), VpnStatus::disconnected);
        QCOMPARE(configRequests(), 0);
        click(find(u"sheetLater"_s));
        QTRY_VERIFY(!find(u"accessBlockedSheet"_s));
    }

    // The service refusing the profile (the entitlement seen earlier still allowed it) opens the
    // same sheet through needsPlan, and the error text shows as a notice.
    void refusedProfileOpensPlanSheet()
    {
        openWindow();
        signIn();
        selectJapan();
        QVERIFY(m_service->setPlanActive(demo(), false));
        click(find(u"connectButton"_s));
        QTRY_VERIFY(find(u"accessBlockedSheet"_s));
        QVERIFY(m_root->vpn()->state().status == VpnStatus::disconnected);
        QTRY_VERIFY(find(u"floatingNotice"_s));
        QCOMPARE(configRequests(), 1);
    }
};

QTEST_MAIN(TestShellUi)
#include "tst_shell_ui.moc"
