// The settings, devices, help, FAQ, privacy and notification pages and every dialog of the
// account, in the real window at the smallest size, in both languages; the help page's links
// through the desktop's URL handler; the notifications built from the account's own data.
// With TOVRA_SHOTS_DIR set, each page and dialog is saved as a screenshot.

#include "client_window.h"
#include "dev_service.h"
#include "scripted_tunnel_plugin.h"
#include "../api/task_outcome.h"
#include "api_client.h"
#include "auth_service.h"

#include <QDesktopServices>
#include <QtQml/QQmlExtensionPlugin>
#include <QSysInfo>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace std::chrono_literals;

// Stands in for the desktop's mail program and browser: records what it was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class TestAccountPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    UrlRecorder m_recorder;

    // Signs in (the demo account unless another is given), registering the account first when
    // `registerFirst` is set.
    bool startSignedIn(ClientWindow &client, const QString &language, std::optional<DevService::Account> account = {},
                       bool registerFirst = false)
    {
        if (!client.start(std::make_unique<ScriptedTunnelPlugin>(), language))
            return false;
        const auto who = account.value_or(m_service->demoAccount());
        if (registerFirst)
            client.app->auth()->registerAccount(who.email, who.password);
        else
            client.app->auth()->login(who.email, who.password);
        return QTest::qWaitFor([&] { return client.find(u"homePage"_s) != nullptr; }, 20'000);
    }

    // Another device of the account signs in, directly against the service.
    void signInElsewhere(const QString &deviceId, std::optional<DevService::Account> account = {})
    {
        ApiClient client({m_service->baseUrl(), m_service->caCertificates()}, 5s, 5s);
        AuthService auth(client);
        const auto who = account.value_or(m_service->demoAccount());
        const auto call = track(auth.login(who.email, who.password, deviceId));
        AWAIT_OUTCOME(call);
        QVERIFY(call->value);
    }

    static QString tr(const QString &language, const char *english, const char *mongolian)
    {
        return language == u"en" ? QString::fromUtf8(english) : QString::fromUtf8(mongolian);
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
        QDesktopServices::setUrlHandler(u"mailto"_s, &m_recorder, "open");
        QDesktopServices::setUrlHandler(u"https"_s, &m_recorder, "open");
        m_recorder.opened.clear();
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(u"mailto"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }

    void everyPageAndDialog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }
    // Each page and dialog opens in the smallest window with its title in the language in force,
    // and the keyboard reaches its controls.
    void everyPageAndDialog()
    {
        QFETCH(QString, language);
        signInElsewhere(u"5e0f3c1a9b7d4e2f"_s);
        ClientWindow client;
        QVERIFY(startSignedIn(client, language));
        const auto seesText = [&](const QString &text) { return client.visibleTexts().contains(text); };

        CLICK(client, u"menuProfile"_s);
        QTRY_VERIFY(client.find(u"accountPage"_s));
        QTRY_VERIFY(seesText(tr(language, "Profile", "Профайл")));
        QTRY_COMPARE_WITH_TIMEOUT(client.find(u"rowDevices"_s)->property("trailing").toString(), u"VPN 0 / 3"_s, 15'000);
        client.shot(u"account"_s, language);

        CLICK(client, u"logoutButton"_s);
        QTRY_VERIFY(client.find(u"logoutDialog"_s));
        QTRY_VERIFY(seesText(tr(language, "Log out?", "Гарах уу?")));
        client.shot(u"dialog-logout"_s, language);
        QTest::keyClick(client.window, Qt::Key_Escape);
        QTRY_VERIFY(!client.find(u"logoutDialog"_s));

        CLICK(client, u"deleteAccountButton"_s);
        QTRY_VERIFY(client.find(u"deleteAccountDialog"_s));
        QTRY_VERIFY(seesText(tr(language, "Delete your account?", "Бүртгэлээ устгах уу?")));
        QTRY_VERIFY(client.find(u"deletePasswordInput"_s)->hasActiveFocus());
        client.shot(u"dialog-delete-account"_s, language);
        CLICK(client, u"confirmCancel"_s);
        QTRY_VERIFY(!client.find(u"deleteAccountDialog"_s));

        CLICK(client, u"editProfileButton"_s);
        QTRY_VERIFY(client.find(u"editProfileScreen"_s));
        QTRY_VERIFY(seesText(tr(language, "Edit profile", "Профайл засах")));
        CLICK(client, u"photoBadge"_s);
        QTRY_COMPARE(client.text(u"floatingNotice"_s),
                     tr(language, "Photo change is coming soon.", "Зураг солих боломж удахгүй нэмэгдэнэ."));
        client.shot(u"edit-profile"_s, language);
        CLICK(client, u"screenHeaderBack"_s);
        QTRY_VERIFY(!client.find(u"editProfileScreen"_s));

        CLICK(client, u"rowDevices"_s);
        QTRY_VERIFY(client.find(u"devicesScreen"_s));
        // This client and the one above at least; earlier rows' clients stay signed in too.
        QTRY_COMPARE_WITH_TIMEOUT(client.app->devices()->status(), LoadStatus::success, 15'000);
        const qsizetype listed = client.app->devices()->listedDevices(client.app->auth()->deviceId()).size();
        QVERIFY(listed >= 2);
        QTRY_COMPARE(client.text(u"devicesCount"_s),
                     tr(language, "%1 signed-in devices", "%1 төхөөрөмж нэвтэрсэн").arg(listed));
        // The other device is named as it named itself when it signed in: this computer's name.
        QTRY_VERIFY(seesText(QSysInfo::machineHostName()));
        client.shot(u"devices"_s, language);
        CLICK(client, u"removeDevice"_s);
        QTRY_VERIFY(client.find(u"removeDeviceDialog"_s));
        QTRY_VERIFY(seesText(tr(language, "Remove this device?", "Энэ төхөөрөмжийг хасах уу?")));
        client.shot(u"dialog-remove-device"_s, language);
        // Not closed by a click outside; Tab reaches Cancel, Space presses it.
        QTest::mouseClick(client.window, Qt::LeftButton, {}, QPoint(8, client.window->height() - 8));
        QTest::qWait(200);
        QVERIFY(client.find(u"removeDeviceDialog"_s));
        QTRY_VERIFY(client.find(u"confirmButton"_s)->hasActiveFocus());
        QTest::keyClick(client.window, Qt::Key_Tab);
        QTRY_VERIFY(client.find(u"confirmCancel"_s)->hasActiveFocus());
        QTest::keyClick(client.window, Qt::Key_Space);
        QTRY_VERIFY(!client.find(u"removeDeviceDialog"_s));
        QVERIFY(client.find(u"removeDevice"_s));

        CLICK(client, u"menuSettings"_s);
        QTRY_VERIFY(client.find(u"settingsPage"_s));
        QTRY_VERIFY(seesText(tr(language, "Settings", "Тохиргоо")));
        QVERIFY(client.text(u"versionLine"_s).startsWith(u"Tovra VPN v"_s));
        client.shot(u"settings"_s, language);

        // From the keyboard: Tab reaches the rows, Enter opens one.
        QQuickItem *languageRow = client.find(u"rowLanguage"_s);
        for (int i = 0; i < 12 && !languageRow->hasActiveFocus(); ++i)
            QTest::keyClick(client.window, Qt::Key_Tab);
        QVERIFY(languageRow->hasActiveFocus());
        QTest::keyClick(client.window, Qt::Key_Return);
        QTRY_VERIFY(client.find(u"languagePicker"_s));
        QTRY_VERIFY(client.find(u"language_"_s + language)->hasActiveFocus());
        client.shot(u"dialog-language"_s, language);
        QTest::keyClick(client.window, Qt::Key_Escape);
        QTRY_VERIFY(!client.find(u"languagePicker"_s));

        struct Page { QString row; QString name; QString back; };
        const QList<Page> pages = {{u"rowHelp"_s, u"help"_s, u"screenHeaderBack"_s},
                                   {u"rowFaq"_s, u"faq"_s, u"screenHeaderBack"_s},
                                   {u"rowPrivacy"_s, u"privacy"_s, u"privacyBack"_s},
                                   {u"rowNotifications"_s, u"notifications"_s, u"screenHeaderBack"_s}};
        const QStringList titles = {tr(language, "Help & Support", "Тусламж & Дэмжлэг"),
                                    tr(language, "FAQ", "Түгээмэл асуултууд"),
                                    tr(language, "Privacy Policy", "Нууцлалын бодлого"),
                                    tr(language, "Notifications", "Мэдэгдэл")};
        for (qsizetype i = 0; i < pages.size(); ++i) {
            CLICK(client, pages[i].row);
            QTRY_VERIFY2(client.find(pages[i].name + u"Screen"_s), qPrintable(pages[i].name));
            QTRY_VERIFY2(seesText(titles[i]), qPrintable(titles[i]));
            if (language == u"en")
                QCOMPARE(client.cyrillicTexts(), QStringList());
            client.shot(pages[i].name, language);
            CLICK(client, pages[i].back);
            QTRY_VERIFY(!client.find(pages[i].name + u"Screen"_s));
        }
    }

    // Links leave only through the desktop's handler, as mailto: and https: addresses.
    void helpLinks()
    {
        ClientWindow client;
        QVERIFY(startSignedIn(client, u"en"_s));
        CLICK(client, u"menuSettings"_s);
        CLICK(client, u"rowHelp"_s);
        QTRY_VERIFY(client.find(u"helpScreen"_s));
        QCOMPARE(quickitems::find(client.window, u"contactEmail"_s)->property("subtitle").toString(), u"support@tovra.mn"_s);
        QCOMPARE(quickitems::find(client.window, u"contactMessenger"_s)->property("subtitle").toString(), u"m.me/tovravpn"_s);

        CLICK(client, u"contactEmail"_s);
        CLICK(client, u"contactMessenger"_s);
        QTRY_COMPARE(m_recorder.opened, (QList<QUrl>{QUrl(u"mailto:support@tovra.mn"_s), QUrl(u"https://m.me/tovravpn"_s)}));
        QVERIFY(!client.find(u"floatingNotice"_s));

        // Every card opens something: no card promises a chat that is not there.
        QCOMPARE(quickitems::all(client.window, u"contactChat"_s, false).size(), 0);
        QVERIFY(client.find(u"helpScreen"_s));

        // No mail program: nothing can open the address.
        QDesktopServices::unsetUrlHandler(u"mailto"_s);
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        qputenv("PATH", emptyPath.path().toUtf8());
        qunsetenv("BROWSER");
        CLICK(client, u"contactEmail"_s);
        qputenv("PATH", path);
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
        QTRY_COMPARE(client.text(u"floatingNotice"_s), u"Could not open the link."_s);
    }

    // At most one answer is open; the first one to begin with; a language switch keeps it.
    void faqOpensOneAnswer()
    {
        ClientWindow client;
        QVERIFY(startSignedIn(client, u"en"_s));
        CLICK(client, u"menuSettings"_s);
        CLICK(client, u"rowFaq"_s);
        QTRY_VERIFY(client.find(u"faqScreen"_s));
        const auto openOnes = [&] {
            QStringList open;
            for (int i = 0; i < 5; ++i)
                if (client.find(u"faqCard_%1"_s.arg(i))->property("open").toBool())
                    open.append(QString::number(i));
            return open;
        };
        QTRY_COMPARE(openOnes(), QStringList{u"0"_s});
        QCOMPARE(quickitems::all(client.window, u"faqAnswer"_s).size(), 1);
        CLICK(client, u"faqCard_0"_s);
        QTRY_COMPARE(openOnes(), QStringList());
        CLICK(client, u"faqCard_2"_s);
        QTRY_COMPARE(openOnes(), QStringList{u"2"_s});
        client.app->locale()->setLanguage(u"mn"_s);
        QTRY_VERIFY(client.visibleTexts().contains(u"QPay-ээр яаж төлөх вэ?"_s));
        QCOMPARE(openOnes(), QStringList{u"2"_s});
    }

    // The cards come from the account: none for a lone device with a long plan; the plan running
    // out and another device once there are; the plan over.
    void notificationsFromTheAccount()
    {
        const DevService::Account fresh{QString(), u"notices@tovra.mn"_s, u"notices-password"_s};
        ClientWindow client;
        QVERIFY(startSignedIn(client, u"en"_s, fresh, true));
        CLICK(client, u"menuSettings"_s);
        CLICK(client, u"rowNotifications"_s);
        QTRY_VERIFY(client.find(u"notificationsScreen"_s));
        QTRY_VERIFY(client.find(u"noNotifications"_s));
        client.shot(u"notifications-empty"_s, u"en"_s);

        QVERIFY(m_service->setPlanActive(fresh.email, true, 2));
        signInElsewhere(u"b7c2d9e4f1a30000"_s, fresh);
        CLICK(client, u"screenHeaderBack"_s);
        CLICK(client, u"rowNotifications"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"notification_planExpiring"_s), 15'000);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"notification_newDevice"_s), 15'000);
        QVERIFY(!client.find(u"noNotifications"_s));
        const QString expiry = client.app->entitlement()->expiryDateText();
        QTRY_VERIFY(client.visibleTexts().contains(u"Your plan expires on %1. Renew now."_s.arg(expiry)));
        // Named as the other computer named itself when it signed in (here: this one's host name).
        QTRY_VERIFY(client.visibleTexts().contains(u"%1 was added to your account."_s.arg(QSysInfo::machineHostName())));
        QVERIFY(client.visibleTexts().contains(QDate::currentDate().toString(u"yyyy.MM.dd"_s))
                || client.visibleTexts().contains(QDate::currentDate().addDays(-1).toString(u"yyyy.MM.dd"_s)));
        client.shot(u"notifications"_s, u"en"_s);

        client.app->locale()->setLanguage(u"mn"_s);
        QTRY_VERIFY(client.visibleTexts().contains(u"%1 таны бүртгэлд нэмэгдлээ."_s.arg(QSysInfo::machineHostName())));
        client.shot(u"notifications"_s, u"mn"_s);

        QVERIFY(m_service->setPlanActive(fresh.email, false));
        client.app->entitlement()->load();
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"notification_planExpired"_s), 15'000);
        QVERIFY(!client.find(u"notification_planExpiring"_s));
    }
};

QTEST_MAIN(TestAccountPages)
#include "tst_account_pages.moc"
