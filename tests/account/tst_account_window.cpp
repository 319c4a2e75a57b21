// The profile and settings pages in the real window against the development service: the
// language switch, the profile name, signing out, deleting the account, and one client signing
// another out from its devices page.

#include "client_window.h"
#include "core/preferences_store.h"
#include "desktop/settings/account_actions.h"
#include "dev_service.h"
#include "tunnel/core_process_tunnel.h"
#include "vless_server.h"
#include "scripted_tunnel_plugin.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QSysInfo>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

class TestAccountWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;

    static std::unique_ptr<TunnelPlugin> scriptedTunnel() { return std::make_unique<ScriptedTunnelPlugin>(); }

    void signIn(ClientWindow &client, const DevService::Account &account)
    {
        client.app->auth()->login(account.email, account.password);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"homePage"_s), 20'000);
    }

    // Types plain ASCII into the input of an AuthField (objectName + "Input").
    static void type(ClientWindow &client, const QString &field, const QString &text, bool replace = true)
    {
        QQuickItem *input = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((input = client.find(field + u"Input"_s)), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(!client.pageTransitionRunning(), 15'000);
        quickitems::click(input);
        QTRY_VERIFY(input->hasActiveFocus());
        if (replace)
            QTest::keyClick(client.window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClick(client.window, c.toLatin1());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display (run under xvfb-run)");
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
    }

    void init()
    {
        QVERIFY(m_service->reset());
        QVERIFY(m_service->setPlanActive(m_service->demoAccount().email, true, 30));
    }

    // Every visible text follows the language at once; choosing the active one writes nothing;
    // the choice survives a restart.
    void languageSwitchesLiveAndSurvivesRestart()
    {
        ClientWindow client;
        QVERIFY(client.start(scriptedTunnel(), QString())); // the default: Mongolian
        signIn(client, m_service->demoAccount());
        CLICK(client, u"menuSettings"_s);
        QTRY_VERIFY(client.find(u"settingsPage"_s));
        QTRY_VERIFY(client.visibleTexts().contains(u"Тохиргоо"_s));

        CLICK(client, u"rowLanguage"_s);
        QTRY_VERIFY(client.find(u"languagePicker"_s));
        CLICK(client, u"language_en"_s);
        QTRY_VERIFY(!client.find(u"languagePicker"_s));
        // Checked together: nothing shown at all would also have no Cyrillic.
        QTRY_VERIFY(client.visibleTexts().contains(u"Settings"_s) && client.cyrillicTexts().isEmpty());
        QCOMPARE(PreferencesStore(client.preferencesFile()).getString(u"app_locale"_s), u"en"_s);

        // The same language again: the sheet closes, nothing is written.
        QVERIFY(PreferencesStore(client.preferencesFile()).erase(u"app_locale"_s));
        CLICK(client, u"rowLanguage"_s);
        CLICK(client, u"language_en"_s);
        QTRY_VERIFY(!client.find(u"languagePicker"_s));
        QVERIFY(!PreferencesStore(client.preferencesFile()).contains(u"app_locale"_s));
        QCOMPARE(client.app->locale()->languageCode(), u"en"_s);

        // Back to Mongolian, live, then a restart keeps it.
        CLICK(client, u"rowLanguage"_s);
        CLICK(client, u"language_mn"_s);
        QTRY_VERIFY(client.visibleTexts().contains(u"Тохиргоо"_s));
        QVERIFY(!client.visibleTexts().contains(u"Settings"_s));
        const QString dir = client.dataDir();
        client.stop();

        ClientWindow restarted(dir);
        QVERIFY(restarted.start(scriptedTunnel(), QString()));
        QTRY_VERIFY_WITH_TIMEOUT(restarted.find(u"homePage"_s), 20'000);
        QCOMPARE(restarted.app->locale()->languageCode(), u"mn"_s);
        CLICK(restarted, u"menuSettings"_s);
        QTRY_VERIFY(restarted.visibleTexts().contains(u"Тохиргоо"_s));
    }

    // The edited name shows on the profile at once and after a restart, for this account only.
    void editedNameIsKeptForTheAccount()
    {
        ClientWindow client;
        QVERIFY(client.start(scriptedTunnel()));
        signIn(client, m_service->demoAccount());
        CLICK(client, u"menuProfile"_s);
        QTRY_COMPARE(client.text(u"profileName"_s), u"demo"_s);
        CLICK(client, u"editProfileButton"_s);
        QTRY_VERIFY(client.find(u"editProfileScreen"_s));
        QTRY_COMPARE(client.text(u"profileNameInput"_s), u"demo"_s);
        type(client, u"profileName"_s, u"Bat Erdene"_s);
        CLICK(client, u"saveProfile"_s);
        QTRY_VERIFY(!client.find(u"editProfileScreen"_s));
        QTRY_COMPARE(client.text(u"floatingNotice"_s), u"Profile saved."_s);
        QTRY_COMPARE(client.text(u"profileName"_s), u"Bat Erdene"_s);
        QCOMPARE(client.app->account()->initials(), u"BE"_s);

        const QString dir = client.dataDir();
        client.stop();
        ClientWindow restarted(dir);
        QVERIFY(restarted.start(scriptedTunnel()));
        QTRY_VERIFY_WITH_TIMEOUT(restarted.find(u"homePage"_s), 20'000);
        CLICK(restarted, u"menuProfile"_s);
        QTRY_COMPARE(restarted.text(u"profileName"_s), u"Bat Erdene"_s);

        // Another account on the same computer keeps its own.
        restarted.app->auth()->signOut();
        QTRY_VERIFY_WITH_TIMEOUT(!restarted.find(u"desktopShell"_s), 15'000);
        signIn(restarted, m_service->noPlanAccount());
        CLICK(restarted, u"menuProfile"_s);
        QTRY_COMPARE(restarted.text(u"profileName"_s), u"noplan"_s);
    }

    // A wrong password keeps the dialog open and editable; the right one deletes the account and
    // the sign-in screen says so.
    void deleteAccountAsksForThePassword()
    {
        ClientWindow client;
        QVERIFY(client.start(scriptedTunnel()));
        const QString email = u"leaving@tovra.mn"_s;
        const QString password = u"leaving-password"_s;
        client.app->auth()->registerAccount(email, password);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"homePage"_s), 20'000);
        const QString userId = client.app->auth()->state().userId.value_or(QString());
        QVERIFY(!userId.isEmpty());

        CLICK(client, u"menuProfile"_s);
        CLICK(client, u"deleteAccountButton"_s);
        QTRY_VERIFY(client.find(u"deleteAccountDialog"_s));
        // Outside the dialog does not close it.
        QTest::mouseClick(client.window, Qt::LeftButton, {}, QPoint(10, client.window->height() - 10));
        QTest::qWait(300);
        QVERIFY(client.find(u"deleteAccountDialog"_s));

        CLICK(client, u"confirmButton"_s);
        QTRY_COMPARE(client.text(u"deletePasswordMessage"_s), u"Please enter your password."_s);

        type(client, u"deletePassword"_s, u"not-my-password"_s);
        QTest::keyClick(client.window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(client.text(u"deletePasswordMessage"_s), u"Incorrect password."_s, 15'000);
        QVERIFY(client.find(u"deleteAccountDialog"_s));
        QTRY_VERIFY(client.find(u"deletePasswordInput"_s)->isEnabled());
        QVERIFY(client.find(u"desktopShell"_s));

        type(client, u"deletePassword"_s, password);
        CLICK(client, u"confirmButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"forcedLogoutBanner"_s), 15'000);
        QCOMPARE(client.app->auth()->forcedLogoutReason(), u"Your account has been deleted."_s);
        QTRY_VERIFY(!client.find(u"deleteAccountDialog"_s));
        QCOMPARE(m_service->requestCount(u"DELETE"_s, u"/api/v1/users/"_s + userId, 200), 1);
    }

    // The first client removes the second from its devices page; the second is signed out on its
    // next call and its sign-in screen says why.
    void removedDeviceIsSignedOut()
    {
        // An account of its own, so that no other test's devices are listed.
        const DevService::Account account{QString(), u"two.devices@tovra.mn"_s, u"two-devices-password"_s};
        ClientWindow second;
        QVERIFY(second.start(scriptedTunnel()));
        second.app->auth()->registerAccount(account.email, account.password);
        QTRY_VERIFY_WITH_TIMEOUT(second.find(u"homePage"_s), 20'000);
        QVERIFY(m_service->setPlanActive(account.email, true, 30));
        const QString secondDevice = second.app->auth()->state().deviceId.value_or(QString());

        ClientWindow first;
        QVERIFY(first.start(scriptedTunnel()));
        signIn(first, account);
        const QString firstDevice = first.app->auth()->state().deviceId.value_or(QString());
        QVERIFY(!firstDevice.isEmpty() && !secondDevice.isEmpty() && firstDevice != secondDevice);

        CLICK(first, u"menuProfile"_s);
        // Two devices signed in, but no VPN slot used yet of the two in the plan.
        QTRY_COMPARE_WITH_TIMEOUT(first.find(u"rowDevices"_s)->property("trailing").toString(), u"VPN 0 / 2"_s, 15'000);
        CLICK(first, u"rowDevices"_s);
        QTRY_VERIFY(first.find(u"devicesScreen"_s));
        QTRY_COMPARE_WITH_TIMEOUT(first.text(u"devicesCount"_s), u"2 signed-in devices"_s, 15'000);

        // Our own card first, marked, without Remove; the other one with Remove.
        QList<QQuickItem *> cards;
        QTRY_VERIFY((cards = quickitems::all(first.window, u"deviceName"_s)).size() == 2);
        // Both run on this computer: named by it, with its system and when each was last active.
        for (QQuickItem *card : cards)
            QCOMPARE(card->property("text").toString(), QSysInfo::machineHostName());
        const QList<QQuickItem *> details = quickitems::all(first.window, u"deviceDetails"_s);
        QCOMPARE(details.size(), 2);
        for (QQuickItem *line : details) {
            const QString text = line->property("text").toString();
            QVERIFY2(text.startsWith(QSysInfo::prettyProductName() + u" · Last active "_s), qPrintable(text));
        }
        QVERIFY(quickitems::single(first.window, u"thisDevice"_s));
        QVERIFY(quickitems::single(first.window, u"removeDevice"_s));
        CLICK(first, u"removeDevice"_s);
        QTRY_VERIFY(first.find(u"removeDeviceDialog"_s));
        QVERIFY(first.text(u"confirmMessage"_s).contains(QSysInfo::machineHostName()));
        CLICK(first, u"confirmButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(first.text(u"devicesCount"_s), u"1 signed-in devices"_s, 15'000);
        QVERIFY(!first.find(u"removeDevice"_s));

        // The second client's next call meets the revoked session.
        QCOMPARE(second.app->auth()->status(), AuthStatus::authenticated);
        second.app->devices()->load();
        QTRY_VERIFY_WITH_TIMEOUT(second.find(u"forcedLogoutBanner"_s), 15'000);
        QCOMPARE(second.app->auth()->forcedLogoutReason(), u"This device was signed out. Please sign in again."_s);
        QCOMPARE(first.app->auth()->status(), AuthStatus::authenticated);
    }

    // Cancelling the sign-out leaves the tunnel up; confirming disconnects, then empties the
    // wallet, then ends the session.
    void signOutDisconnectsFirst()
    {
        if (VlessServerFixture::v2rayProgram().isEmpty())
            QSKIP("v2ray is not installed");
        const auto demo = m_service->demoAccount();
        VlessServerFixture vless(QStringList{demo.id});
        QVERIFY2(vless.start(), qPrintable(vless.errorString()));
        DevService service(DevService::Options{
            .extraArguments = vless.devServiceArguments()});
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        service.exportToEnvironment();
        qputenv("TOVRA_CONNECTIVITY_URL", vless.probeUrl().toString().toUtf8());

        ClientWindow client;
        auto tunnel = std::make_unique<CoreProcessTunnel>(CoreProcessTunnelLimits{}, client.dataDir());
        CoreProcessTunnel *core = tunnel.get();
        QVERIFY(client.start(std::move(tunnel)));
        signIn(client, demo);
        QTRY_COMPARE_WITH_TIMEOUT(client.app->servers()->status(), LoadStatus::success, 15'000);
        for (const VpnServer &server : client.app->servers()->state().servers)
            if (server.idText() == u"jp-tokyo-1")
                client.app->vpn()->selectServer(server);
        client.app->vpn()->toggleConnection();
        QTRY_COMPARE_WITH_TIMEOUT(client.app->vpn()->status(), VpnStatus::connected, 30'000);

        // What each step found when the wallet's turn came.
        QStringList seen;
        client.app->account()->setWalletReset([&] {
            seen << (client.app->vpn()->status() == VpnStatus::disconnected ? u"disconnected"_s : u"connected"_s)
                 << (client.app->auth()->status() == AuthStatus::authenticated ? u"signed in"_s : u"signed out"_s);
        });

        CLICK(client, u"menuProfile"_s);
        CLICK(client, u"logoutButton"_s);
        QTRY_VERIFY(client.find(u"logoutDialog"_s));
        CLICK(client, u"confirmCancel"_s);
        QTRY_VERIFY(!client.find(u"logoutDialog"_s));
        QCOMPARE(client.app->vpn()->status(), VpnStatus::connected);
        QVERIFY(core->corePid() != 0);
        QVERIFY(seen.isEmpty());

        CLICK(client, u"logoutButton"_s);
        CLICK(client, u"confirmButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.app->auth()->status() == AuthStatus::unauthenticated, 20'000);
        QCOMPARE(seen, (QStringList{u"disconnected"_s, u"signed in"_s}));
        QCOMPARE(core->corePid(), 0);
        QCOMPARE(service.requestCount(u"POST"_s, u"/api/v1/auth/logout"_s, 200), 1);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"authScreen"_s) || !client.find(u"desktopShell"_s), 15'000);
        m_service->exportToEnvironment();
    }
};

QTEST_MAIN(TestAccountWindow)
#include "tst_account_window.moc"
