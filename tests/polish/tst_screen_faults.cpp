// Faults of the screens as a user met them, in the real window against the development service
// (the tunnel is scripted: none of these gets as far as a tunnel).
#include "client_window.h"
#include "dev_service.h"
#include "scripted_tunnel_plugin.h"

#include <QDir>

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

namespace {

ClientWindow::Options scripted(QSize size = {1280, 820})
{
    ClientWindow::Options options;
    options.tunnel = std::make_unique<ScriptedTunnelPlugin>();
    options.size = size;
    return options;
}

QString longCatalogueSeed()
{
    return qEnvironmentVariable("TOVRA_SOURCE_DIR") + u"/tests/polish/long_catalogue_seed.json"_s;
}

} // namespace

class TestScreenFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;

    void signIn(ClientWindow &client, const DevService::Account &account)
    {
        client.app->auth()->login(account.email, account.password);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"homePage"_s), 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(client.app->entitlement()->status(), LoadStatus::success, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(client.app->servers()->status(), LoadStatus::success, 10'000);
    }

    static void select(ClientWindow &client, const QString &id)
    {
        for (const VpnServer &server : client.app->servers()->state().servers)
            if (server.idText() == id)
                client.app->vpn()->selectServer(server);
        QTRY_COMPARE(client.app->vpn()->selectedServer().idText(), id);
    }

    // With TOVRA_SHOTS_DIR set, a picture of the window once the dialog's opening has settled.
    static void saveShot(ClientWindow &client, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TOVRA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(300); // pictures only
        QDir().mkpath(dir);
        client.window->grabWindow().save(dir + u'/' + name + u".png"_s);
    }

    // The sheet shows its title and both buttons in a panel of its full height.
    static void verifySheetFilled(ClientWindow &client, const QString &sheet)
    {
        QVERIFY(client.find(sheet));
        QCOMPARE(client.shown(u"dialogScroller"_s).size(), 1);
        QQuickItem *title = client.find(u"sheetTitle"_s);
        QVERIFY(title);
        QVERIFY(!title->property("text").toString().isEmpty());
        for (const QString &button : {u"sheetPrimary"_s, u"sheetLater"_s}) {
            QQuickItem *item = client.find(button);
            QVERIFY2(item && item->height() > 20, qPrintable(button));
        }
        QTRY_VERIFY(client.find(u"dialogScroller"_s)->height() > 250);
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
        m_service->exportToEnvironment();
    }

    // Each opening of an access sheet builds it anew, however the one before was closed.
    void accessSheetsFilledAtEveryOpening_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("closeWithEscape");
        QTest::addColumn<QString>("language");
        QTest::newRow("plan expired, Later") << u"noplan@tovra.mn"_s << u"accessBlockedSheet"_s << false << u"en"_s;
        QTest::newRow("plan expired, Esc") << u"noplan@tovra.mn"_s << u"accessBlockedSheet"_s << true << u"mn"_s;
        QTest::newRow("device limit, Later") << u"limit@tovra.mn"_s << u"deviceLimitSheet"_s << false << u"mn"_s;
        QTest::newRow("device limit, Esc") << u"limit@tovra.mn"_s << u"deviceLimitSheet"_s << true << u"en"_s;
    }
    void accessSheetsFilledAtEveryOpening()
    {
        QFETCH(QString, email);
        QFETCH(QString, sheet);
        QFETCH(bool, closeWithEscape);
        QFETCH(QString, language);
        ClientWindow::Options options = scripted({1020, 680}); // the smallest window
        options.language = language;
        ClientWindow client(std::move(options));
        QVERIFY(client.window);
        signIn(client, m_service->account(email));
        select(client, u"jp-tokyo-1"_s);

        for (int opening = 1; opening <= 3; ++opening) {
            quickitems::click(client.find(u"connectButton"_s));
            QTRY_VERIFY2(client.find(sheet), qPrintable(u"opening %1"_s.arg(opening)));
            verifySheetFilled(client, sheet);
            if (QTest::currentTestFailed())
                return;
            // Both sheets are desktop dialogs and dim the window as every dialog does.
            QCOMPARE(client.find(u"dialogBarrier"_s)->property("color").value<QColor>(), QColor(u"#C2020605"_s));
            if (opening == 2)
                saveShot(client, sheet + u"-second-opening-"_s + language);
            if (closeWithEscape)
                client.key(Qt::Key_Escape);
            else
                quickitems::click(client.find(u"sheetLater"_s));
            QTRY_VERIFY(client.existing(u"dialogScroller"_s).isEmpty());
        }
        QCOMPARE(client.app->vpn()->status(), VpnStatus::disconnected);
    }

    // A first-run user goes through onboarding to sign-in: one sign-in screen, one device-limit
    // dialog, and its Retry sends the typed e-mail and password again.
    void deviceLimitDialogOnceAfterOnboarding()
    {
        ClientWindow::Options options = scripted();
        options.onboardingSeen = false;
        ClientWindow client(std::move(options));
        QVERIFY(client.window);
        QTRY_VERIFY(client.find(u"onboardingSkip"_s));
        quickitems::click(client.find(u"onboardingSkip"_s));
        QTRY_VERIFY(client.find(u"emailFieldInput"_s));
        QTRY_COMPARE(client.app->gate()->route(), AuthGate::Route::AuthScreen);
        QTRY_VERIFY(!client.find(u"pages"_s)->property("busy").toBool()); // the stack takes no clicks while it moves

        const auto full = m_service->signInLimitAccount();
        quickitems::click(client.find(u"emailFieldInput"_s));
        client.type(full.email);
        quickitems::click(client.find(u"passwordFieldInput"_s));
        client.type(full.password);
        client.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"deviceLimitRetry"_s), 10'000);
        QCOMPARE(client.existing(u"dialogScroller"_s).size(), 1);
        QCOMPARE(m_service->requestCount("POST", "/api/v1/auth/login"), 1);
        saveShot(client, u"signin-device-limit"_s);

        quickitems::click(client.find(u"deviceLimitRetry"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount("POST", "/api/v1/auth/login", 409), 2, 10'000);
        QTRY_VERIFY(client.find(u"deviceLimitRetry"_s));
        QCOMPARE(client.existing(u"dialogScroller"_s).size(), 1);
        QCOMPARE(client.existing(u"authScreen"_s).size(), 1);
    }

    // The picker's list stays inside the panel, and the panel inside the window: the last of a
    // long catalogue can be scrolled to and chosen.
    void lastOfLongCatalogueReachable_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 820") << QSize(1280, 820);
        QTest::newRow("1020 x 680") << QSize(1020, 680);
    }
    void lastOfLongCatalogueReachable()
    {
        QFETCH(QSize, size);
        DevService service(DevService::Options{.extraArguments = {u"--seed"_s, longCatalogueSeed()}});
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        service.exportToEnvironment();
        ClientWindow client(scripted(size));
        QVERIFY(client.window);
        signIn(client, service.demoAccount());
        QCOMPARE(client.app->servers()->state().servers.size(), 18);

        quickitems::click(client.find(u"menuServers"_s));
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = client.find(u"pickerList"_s)), 15'000);
        QQuickItem *panel = client.find(u"desktopServers"_s);
        QVERIFY(panel);
        QTRY_COMPARE(panel->parentItem()->opacity(), 1.0); // the slide-in has ended
        const QRectF panelRect = ClientWindow::sceneRect(panel);
        const QRectF listRect = ClientWindow::sceneRect(list);
        QVERIFY2(panelRect.bottom() <= size.height() - 12 + 0.5, qPrintable(QString::number(panelRect.bottom())));
        QVERIFY2(listRect.bottom() <= panelRect.bottom() - 15 + 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(listRect.bottom()).arg(panelRect.bottom())));
        QVERIFY(list->property("contentHeight").toReal() > list->height()); // it does scroll

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QQuickItem *last = nullptr;
        QTRY_VERIFY((last = client.find(u"locationRow_za-capetown-1"_s)));
        QTRY_VERIFY(ClientWindow::sceneRect(last).bottom() <= listRect.bottom() + 0.5);
        QVERIFY(ClientWindow::sceneRect(last).top() >= listRect.top() - 0.5);
        quickitems::click(last);
        QTRY_COMPARE(client.app->vpn()->selectedServer().idText(), u"za-capetown-1"_s);
        QTRY_VERIFY(client.existing(u"desktopServers"_s).isEmpty());
    }

    // The first home page fills the space under the menu, so its stage sits in the middle of it,
    // whether the shell opened after signing in or at a start with a stored session.
    void firstHomePageFillsTheStack_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::newRow("after signing in") << false;
        QTest::newRow("at a start with a stored session") << true;
    }
    void firstHomePageFillsTheStack()
    {
        QFETCH(bool, restored);
        QTemporaryDir profile;
        ClientWindow::Options options = scripted();
        options.dataDir = profile.path();
        auto client = std::make_unique<ClientWindow>(std::move(options));
        QVERIFY(client->window);
        signIn(*client, m_service->demoAccount());
        if (restored) {
            client.reset();
            ClientWindow::Options again = scripted();
            again.dataDir = profile.path();
            client = std::make_unique<ClientWindow>(std::move(again));
            QVERIFY(client->window);
            QTRY_VERIFY_WITH_TIMEOUT(client->find(u"homePage"_s), 15'000);
        }
        QQuickItem *stack = client->find(u"shellStack"_s);
        QQuickItem *home = client->find(u"homePage"_s);
        QQuickItem *stage = client->find(u"connectionStage"_s);
        QVERIFY(stack && home && stage);
        QTRY_COMPARE(home->opacity(), 1.0);
        const QRectF stackRect = ClientWindow::sceneRect(stack);
        QCOMPARE(ClientWindow::sceneRect(home), stackRect);
        QCOMPARE(stackRect.bottom(), qreal(client->window->height()));
        QCOMPARE(ClientWindow::sceneRect(stage).center(), stackRect.center());

        // The location button: its name and chevron 6 apart.
        const QRectF name = ClientWindow::sceneRect(client->find(u"locationName"_s));
        const QRectF chevron = ClientWindow::sceneRect(client->find(u"locationChevron"_s));
        QCOMPARE(chevron.left() - name.right(), 6.0);
    }
};

QTEST_MAIN(TestScreenFaults)
#include "tst_screen_faults.moc"
