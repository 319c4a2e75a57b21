// The update prompts in the real window against the development service: the required-update
// page and the optional sheet at start, the update dialog through to the stand-in installer, and
// the settings page's update button. The road to the installer disconnects a real tunnel (v2ray's
// VLESS server on loopback); the VPN that will not stop is scripted. The host's update-directory
// channel is the real one. With TOVRA_SHOTS_DIR set, it saves the page, the sheet and the dialog during a
// download in both languages at the smallest window size.

#include "../signin/qml_harness.h"
#include "core/preferences_store.h"
#include "dev_service.h"
#include "installer_profile.h"
#include "posix/stage_directory.h"
#include "quick_items.h"
#include "root/tovra_vpn_app.h"
#include "scripted_tunnel_plugin.h"
#include "stand_in_installer.h"
#include "tunnel/core_process_tunnel.h"
#include "update_directory_channel.h"
#include "vless_server.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

// Registering the type lets DevService::Fault be a data column that QFETCH can read in
// settingsButton.
Q_DECLARE_METATYPE(DevService::Fault)

namespace {

// An already finished task for exitApp: the application's exit is recorded in m_exited instead of
// ending the test process.
QCoro::Task<> nothing()
{
    co_return;
}

} // namespace

class TestUpdatePrompts : public QObject
{
    Q_OBJECT

    std::unique_ptr<VlessServerFixture> m_vless; // null when v2ray is not installed
    // Started once in initTestCase and shared by every test; init resets its state.
    std::unique_ptr<DevService> m_service;
    // Replaced in each init, so each test gets fresh preferences, a fresh stage directory and a
    // fresh installer report.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<MethodChannel> m_host;
    std::unique_ptr<TovraVpnApp> m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Neither tunnel pointer owns its object; the tunnel belongs to m_root, and start sets exactly
    // one of the two.
    ScriptedTunnelPlugin *m_tunnel = nullptr; // the scripted tunnel, when in use
    CoreProcessTunnel *m_core = nullptr;      // the real one, when in use
    QQuickWindow *m_window = nullptr;
    QString m_preferences;
    QString m_language = u"en"_s;
    // Set by the exitApp callback; the installer path is only complete once it turns true.
    bool m_exited = false;

    QString report() const { return standin::reportPath(m_data->path()); }
    // The stage directory that the update-directory channel creates its stages under;
    // verifyInstallerStarted expects the package there, and failedUpdate expects it left empty.
    QString stages() const { return m_data->filePath(u"stages"_s); }
    // Returns null when no item has that name, and the tests treat that as "not shown".
    QQuickItem *find(const QString &name) const { return quickitems::find(m_window, name); }
    QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        // A missing item reads as empty text, so a QTRY on text keeps polling until the item
        // appears.
        return item ? item->property("text").toString() : QString();
    }
    bool en() const { return m_language == u"en"; }

    // Does nothing unless the variable is set; a required-update page in Mongolian is saved as
    // "update-force-mn.png".
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("TOVRA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(450); // let transitions settle
        QDir().mkpath(dir);
        m_window->grabWindow().save(dir + u"/update-"_s + name + u'-' + m_language + u".png"_s);
    }

    void publish(const QString &latest, const QString &minimum, const QString &url = {})
    {
        const auto published = m_service->publishRelease({.latest = latest, .minSupported = minimum,
                                                          .notes = u"Faster reconnects after sleep.\nA clearer server list."_s,
                                                          .url = url, .installer = standin::package(128 * 1024)});
        // The release must include an entry for the platform the test runs on, or nothing would be
        // offered.
        QVERIFY(published.contains(InstallerProfile::current().platform));
    }

    // A fresh root over the same preferences: what the next start of the application sees. The
    // real tunnel runs the core against the VLESS server; the scripted one can be made to fail.
    void start(bool realTunnel = false)
    {
        // The engine is dropped before the root, so the QML that was given the root's objects is
        // torn down before those objects are.
        m_engine.reset();
        m_root.reset();
        m_exited = false;
        std::unique_ptr<TunnelPlugin> tunnel;
        m_tunnel = nullptr;
        m_core = nullptr;
        if (realTunnel) {
            // This uses the default limits, not the short test ones, and keeps its files in the
            // test's data directory.
            auto core = std::make_unique<CoreProcessTunnel>(CoreProcessTunnelLimits{}, m_data->path());
            m_core = core.get();
            tunnel = std::move(core);
        } else {
            auto scripted = std::make_unique<ScriptedTunnelPlugin>();
            m_tunnel = scripted.get();
            tunnel = std::move(scripted);
        }
        AppUpdateSettings settings;
        // A check from the settings button gives up after 1.5 s; the "too slow" row delays the
        // service by 6 s to cross this limit.
        settings.buttonCheckLimit = std::chrono::milliseconds(1500);
        settings.exitApp = [this] {
            m_exited = true;
            return nothing();
        };
        settings.installer = standin::profile(m_data->path());
        m_root = std::make_unique<TovraVpnApp>(m_preferences, std::move(tunnel), settings);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_root->attachEngine(m_engine.get());
        m_engine->load(QUrl(u"qrc:/Tovra/root/Main.qml"_s));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        // The smallest window size, at which the screenshots are taken.
        m_window->resize(1020, 680);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Signs in with the demo account, picks the server whose id matches and connects, allowing 15
    // s for each wait. A failed QTRY only returns from this helper, so callers check
    // currentTestFailed.
    void connectVpn()
    {
        const auto account = m_service->demoAccount();
        m_root->auth()->login(account.email, account.password);
        QTRY_COMPARE_WITH_TIMEOUT(m_root->servers()->status(), LoadStatus::success, 15'000);
        for (const VpnServer &server : m_root->servers()->state().servers)
            if (server.idText() == u"jp-tokyo-1")
                m_root->vpn()->selectServer(server);
        m_root->vpn()->toggleConnection();
        QTRY_COMPARE_WITH_TIMEOUT(m_root->vpn()->status(), VpnStatus::connected, 15'000);
    }

    // The gate has asked the service; a little later its answer has been handled.
    void waitForStartCheck()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_service->requestCount(u"GET"_s, u"/api/v1/app/version"_s) > 0, 15'000);
        // The fixed pause gives the answer time to reach the window before a test checks that
        // nothing appeared.
        QTest::qWait(500);
    }

    void verifyInstallerStarted()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_exited, 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report()), 20'000);
        QFile file(report());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // pkexec's stand-in got the install helper and the package staged under the stage directory.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), u"/usr/libexec/tovra/tovra-install-update"_s);
        QVERIFY2(lines.at(1).startsWith(stages() + u"/Tovra VPN Update-"_s), qPrintable(lines.at(1)));
        static const QRegularExpression package(u"^tovra-vpn_\\d+\\.\\d+\\.\\d+_amd64\\.deb$"_s);
        QVERIFY2(package.match(QFileInfo(lines.at(1)).fileName()).hasMatch(), qPrintable(lines.at(1)));
        // The installer is expected to run from the stage directory holding the package.
        QCOMPARE(lines.at(2), u"cwd "_s + QFileInfo(lines.at(1)).path());
    }

private Q_SLOTS:
    // The VLESS server runs only when its program is found; otherwise m_vless stays null and
    // requiredUpdate skips. The connectivity probe address and the service's extra arguments both
    // point at that server.
    void initTestCase()
    {
        QStringList tunnelArguments;
        if (!VlessServerFixture::v2rayProgram().isEmpty()) {
            m_vless = std::make_unique<VlessServerFixture>(QStringList{DevService::demoAccount().id});
            QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
            qputenv("TOVRA_CONNECTIVITY_URL", m_vless->probeUrl().toString().toUtf8());
            tunnelArguments = m_vless->devServiceArguments();
        }
        m_service = std::make_unique<DevService>(DevService::Options{.extraArguments = tunnelArguments});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        // Exported so that each application started by a test reaches this service.
        m_service->exportToEnvironment();
    }

    void init()
    {
        // Each test starts with the service reset and no update fault, so a fault set by an
        // earlier test cannot leak into the next.
        QVERIFY(m_service->reset());
        QVERIFY(m_service->setUpdateFault(u"none"_s));
        m_exited = false;
        m_data = std::make_unique<QTemporaryDir>();
        qputenv("TOVRA_DATA_DIR", m_data->path().toUtf8());
        m_preferences = m_data->filePath(u"preferences.ini"_s);
        // Marking onboarding as seen lets the window open straight onto the update prompts.
        QVERIFY(PreferencesStore(m_preferences).write(u"onboarding_seen"_s, true));
        QVERIFY(PreferencesStore(m_preferences).write(u"app_locale"_s, m_language));
        m_host = std::make_unique<MethodChannel>(QString::fromLatin1(kUpdateDirectoryChannel));
        // The lambda copies this test's stage path, so each stage directory is created inside the
        // current temporary directory.
        installUpdateDirectoryChannel(*m_host, [dir = stages()] { return createStageDirectoryIn(dir); });
    }

    void cleanup()
    {
        // The teardown follows the order used in start: the engine goes first, then the root, then
        // the channel. m_data stays until the next init replaces it.
        m_engine.reset();
        m_root.reset();
        m_host.reset();
        m_language = u"en"_s;
    }

    // A required update covers the window and cannot be left; the VPN stays up through the
    // download and is disconnected only once the installer is verified; then the installer runs
    // and the application ends.
    void requiredUpdate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }
    // Latest and minimum are both 1.0.12 while the application runs 1.0.11, which puts it below
    // the minimum and makes the update required. The real tunnel is used so the core's process id
    // shows when traffic stops.
    void requiredUpdate()
    {
        QFETCH(QString, language);
        if (!m_vless)
            QSKIP("v2ray is not installed");
        m_language = language;
        QVERIFY(PreferencesStore(m_preferences).write(u"app_locale"_s, m_language));
        publish(u"1.0.12"_s, u"1.0.12"_s);
        start(true);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"forceUpdateScreen"_s), 15'000);
        QCOMPARE(text(u"forceUpdateTitle"_s), en() ? u"Update required"_s : u"Шинэчлэлт шаардлагатай"_s);
        QCOMPARE(text(u"forceUpdateMessage"_s),
                 en() ? u"Your version (1.0.11) is no longer supported. Please update to version 1.0.12 to continue."_s
                      : u"Таны хувилбар (1.0.11) дэмжигдэхээ больсон тул үргэлжлүүлэхийн тулд 1.0.12 хувилбар руу шинэчилнэ үү."_s);
        QVERIFY(find(u"notesCard"_s));
        // Escape must not dismiss the required page.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(find(u"forceUpdateScreen"_s));
        shot(u"force"_s);

        connectVpn();
        // A failure inside connectVpn only returned from the helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(find(u"forceUpdateScreen"_s)); // signing in underneath changes nothing
        QString messageAtDisconnect;
        // Captures the dialog's text at the moment the VPN reports disconnected, which shows what
        // the user read when the tunnel went down.
        const QMetaObject::Connection watch = connect(m_root->vpn(), &VpnCubit::stateChanged, this, [&] {
            if (m_root->vpn()->status() == VpnStatus::disconnected && messageAtDisconnect.isEmpty())
                messageAtDisconnect = text(u"updateDialogMessage"_s);
        });
        // The lambda holds references to locals, so the guard disconnects it before they go out of
        // scope.
        const auto unwatch = qScopeGuard([watch] { disconnect(watch); });

        // Slows the download so the progress bar can be seen while the VPN is still connected.
        QVERIFY(m_service->setUpdateFault(u"slow"_s, 120));
        // The button has the keyboard: Enter opens the dialog.
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(find(u"windowsUpdateDialog"_s));
        QCOMPARE(text(u"updateDialogMessage"_s), en() ? u"Downloading the new version…"_s : u"Шинэ хувилбарыг татаж байна…"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"progressFill"_s) && find(u"progressFill"_s)->width() > 0, 15'000);
        QCOMPARE(m_root->vpn()->status(), VpnStatus::connected);
        // A nonzero core process id shows the tunnel still carries traffic during the download.
        QVERIFY(m_core->corePid() != 0);
        // Escape must not close the dialog while the download is running.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(find(u"windowsUpdateDialog"_s));
        shot(u"dialog-downloading"_s);

        verifyInstallerStarted();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_root->vpn()->status(), VpnStatus::disconnected);
        QCOMPARE(m_core->corePid(), 0); // the core no longer carries traffic
        QCOMPARE(messageAtDisconnect, en() ? u"TOVRA VPN will reopen automatically after installation."_s
                                           : u"Суулгаж дуусаад TOVRA VPN автоматаар дахин нээгдэнэ."_s);
    }

    // A failed update shows the one failed message; the page's button then tries again.
    void failedUpdate_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("vpnWontStop");
        QTest::newRow("html instead of the installer") << u"html"_s << false;
        QTest::newRow("the VPN does not stop") << u"none"_s << true;
    }
    // Each row ends in the same failure message, with no progress bar, no exit, no installer
    // report and no stage directory left behind. The "VPN does not stop" row makes the scripted
    // tunnel refuse stopVless, and the VPN is then expected to stay connected. After the failure,
    // the same button is tried again with the fault cleared.
    void failedUpdate()
    {
        QFETCH(QString, fault);
        QFETCH(bool, vpnWontStop);
        publish(u"1.0.12"_s, u"1.0.12"_s);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"forceUpdateScreen"_s), 15'000);
        // The fallback is shown only after a failure, so it must be absent before the first try.
        QVERIFY(!find(u"forceUpdateFallback"_s)); // nothing has failed yet
        if (vpnWontStop) {
            connectVpn();
            if (QTest::currentTestFailed())
                return;
            m_tunnel->scriptFailure(u"stopVless"_s, u"stop refused"_s);
        }
        QVERIFY(m_service->setUpdateFault(fault));
        quickitems::click(find(u"forceUpdateButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"updateDialogMessage"_s), u"The update could not be installed. Please try again."_s, 20'000);
        QVERIFY(!find(u"updateProgress"_s));
        QVERIFY(!m_exited);
        QVERIFY(!QFile::exists(report()));
        QCOMPARE(QDir(stages()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        if (vpnWontStop)
            QCOMPARE(m_root->vpn()->status(), VpnStatus::connected);

        QTest::keyClick(m_window, Qt::Key_Return); // "Close" has the keyboard
        QTRY_VERIFY(!find(u"windowsUpdateDialog"_s));
        QVERIFY(find(u"forceUpdateScreen"_s));
        // After a failure the page also offers the download page and Quit.
        QTRY_VERIFY(find(u"forceUpdateFallback"_s));

        QVERIFY(m_service->setUpdateFault(u"none"_s));
        quickitems::click(find(u"forceUpdateButton"_s));
        verifyInstallerStarted();
    }

    // An optional update is offered once; "Later" or a click outside puts it off for a day, and a
    // newer version is offered again.
    void optionalUpdate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("clickOutside");
        QTest::newRow("en, later") << u"en"_s << false;
        QTest::newRow("mn, later") << u"mn"_s << false;
        QTest::newRow("en, click outside") << u"en"_s << true;
    }
    // A minimum of 1.0.0 makes 1.0.12 optional. A click at (8, 8) lands outside the sheet, and the
    // refusal is stored as the snoozed version in the preferences.
    void optionalUpdate()
    {
        QFETCH(QString, language);
        QFETCH(bool, clickOutside);
        m_language = language;
        QVERIFY(PreferencesStore(m_preferences).write(u"app_locale"_s, m_language));
        publish(u"1.0.12"_s, u"1.0.0"_s);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"softUpdateSheet"_s), 15'000);
        QVERIFY(!find(u"forceUpdateScreen"_s));
        QCOMPARE(text(u"softUpdateTitle"_s), en() ? u"New version available"_s : u"Шинэ хувилбар гарлаа"_s);
        QCOMPARE(text(u"softUpdateMessage"_s),
                 en() ? u"Tovra VPN 1.0.12 is ready. Update to get the latest improvements and fixes."_s
                      : u"Tovra VPN 1.0.12 бэлэн боллоо. Хамгийн сүүлийн сайжруулалт, засваруудыг авахын тулд шинэчлээрэй."_s);
        shot(u"sheet"_s);

        if (clickOutside)
            QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(8, 8));
        else
            quickitems::click(find(u"softUpdateLater"_s));
        QTRY_VERIFY(!find(u"softUpdateSheet"_s));
        QTRY_COMPARE(PreferencesStore(m_preferences).getString(u"update_snoozed_version"_s),
                     std::optional<QString>(u"1.0.12"_s));

        // The next start within the day stays quiet.
        QVERIFY(m_service->reset());
        start();
        waitForStartCheck();
        QVERIFY(!find(u"softUpdateSheet"_s));

        // A newer version is offered at once; "Update" opens the dialog.
        publish(u"1.0.13"_s, u"1.0.0"_s);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"softUpdateSheet"_s), 15'000);
        // The sheet's "Update" button must take focus, so Enter reaches it.
        QTRY_VERIFY(find(u"softUpdateNow"_s)->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(find(u"windowsUpdateDialog"_s));
        verifyInstallerStarted();
    }

    // Neither an up-to-date version nor a 503 from the version endpoint may show any prompt at
    // start.
    void nothingAtStart_data()
    {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<int>("status");
        QTest::newRow("up to date") << u"1.0.11"_s << 0;
        QTest::newRow("service error") << u"1.0.12"_s << 503;
    }
    void nothingAtStart()
    {
        QFETCH(QString, latest);
        QFETCH(int, status);
        publish(latest, u"1.0.0"_s);
        if (status)
            QVERIFY(m_service->addFault({.path = u"/api/v1/app/version"_s, .status = status}));
        start();
        waitForStartCheck();
        QVERIFY(!find(u"forceUpdateScreen"_s));
        QVERIFY(!find(u"softUpdateSheet"_s));
    }

    // The settings page's button, on its own in a window, in both languages.
    void settingsButton_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("url"); // empty: the service's own address
        QTest::addColumn<DevService::Fault>("fault");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("offersUpdate");
        const DevService::Fault none{.path = u"/none"_s};
        const DevService::Fault serviceError{.path = u"/api/v1/app/version"_s, .status = 500};
        const QString plainHttp = u"http://127.0.0.1/tovra-vpn_1.0.12_amd64.deb"_s;
        const QString failed = u"Could not check for updates. Please try again shortly."_s;
        const QString noLink = u"The download link for the new version is not available yet."_s;
        const QString ready = u"Tovra VPN 1.0.12 is ready. Update to get the latest improvements and fixes."_s;
        QTest::newRow("up to date") << u"en"_s << u"1.0.11"_s << u"1.0.0"_s << u""_s << none
                                    << u"You are using the latest version, 1.0.11."_s << false;
        QTest::newRow("service error") << u"en"_s << u"1.0.12"_s << u"1.0.0"_s << u""_s << serviceError << failed << false;
        QTest::newRow("too slow") << u"en"_s << u"1.0.12"_s << u"1.0.0"_s << u""_s
                                  << DevService::Fault{.path = u"/api/v1/app/version"_s, .delayMs = 6000} << failed << false;
        QTest::newRow("plain http link") << u"en"_s << u"1.0.12"_s << u"1.0.0"_s << plainHttp << none << noLink << false;
        QTest::newRow("link with user info") << u"en"_s << u"1.0.12"_s << u"1.0.0"_s << u"https://me@example.com/x.deb"_s
                                             << none << noLink << false;
        QTest::newRow("installable") << u"en"_s << u"1.0.12"_s << u"1.0.0"_s << u""_s << none << ready << true;
        QTest::newRow("link the installer refuses") << u"en"_s << u"1.0.12"_s << u"1.0.12"_s
                                                    << u"https://cdn.example.invalid/tovra-vpn_1.0.12_amd64.deb"_s
                                                    << none << ready << true;
        // The Mongolian lines put the version elsewhere in the sentence.
        QTest::newRow("up to date (mn)") << u"mn"_s << u"1.0.11"_s << u"1.0.0"_s << u""_s << none
                                         << u"Та хамгийн сүүлийн 1.0.11 хувилбарыг ашиглаж байна."_s << false;
        QTest::newRow("service error (mn)") << u"mn"_s << u"1.0.12"_s << u"1.0.0"_s << u""_s << serviceError
                                            << u"Шинэчлэлтийн мэдээлэл авч чадсангүй. Түр хүлээгээд дахин шалгана уу."_s << false;
        QTest::newRow("plain http link (mn)") << u"mn"_s << u"1.0.12"_s << u"1.0.0"_s << plainHttp << none
                                              << u"Шинэ хувилбарын татах холбоос хараахан бэлэн болоогүй байна."_s << false;
        QTest::newRow("installable (mn)")
            << u"mn"_s << u"1.0.12"_s << u"1.0.0"_s << u""_s << none
            << u"Tovra VPN 1.0.12 бэлэн боллоо. Хамгийн сүүлийн сайжруулалт, засваруудыг авахын тулд шинэчлээрэй."_s << true;
        QTest::newRow("link the installer refuses (mn)")
            << u"mn"_s << u"1.0.12"_s << u"1.0.12"_s << u"https://cdn.example.invalid/tovra-vpn_1.0.12_amd64.deb"_s << none
            << u"Tovra VPN 1.0.12 бэлэн боллоо. Хамгийн сүүлийн сайжруулалт, засваруудыг авахын тулд шинэчлээрэй."_s << true;
    }
    void settingsButton()
    {
        QFETCH(QString, language);
        QFETCH(QString, latest);
        QFETCH(QString, minimum);
        QFETCH(QString, url);
        QFETCH(DevService::Fault, fault);
        QFETCH(QString, status);
        QFETCH(bool, offersUpdate);
        m_language = language;
        QVERIFY(PreferencesStore(m_preferences).write(u"app_locale"_s, m_language));
        publish(latest, minimum, url);
        // Every row adds a fault, so rows without one pass the no-op fault.
        QVERIFY(m_service->addFault(fault));
        // Only the button asks: the window below has no gate.
        m_root = std::make_unique<TovraVpnApp>(m_preferences, std::make_unique<ScriptedTunnelPlugin>(),
                                               AppUpdateSettings{.buttonCheckLimit = std::chrono::milliseconds(1500),
                                                                 .exitApp = [this] { m_exited = true; return nothing(); },
                                                                 .installer = standin::profile(m_data->path())});
        // A separate engine local to this test holds only the button, so no start-up gate also
        // asks the service.
        QQmlEngine engine;
        m_root->attachEngine(&engine);
        QmlHarness harness(engine);
        m_window = harness.load("Window { width: 1020; height: 680; color: Theme.background\n"
                                "    DesktopUpdateButton { x: 24; y: 24; width: 420 } }");
        QVERIFY(m_window);
        QVERIFY(!find(u"updateStatus"_s));

        quickitems::click(find(u"checkUpdatesButton"_s));
        // The button must report busy immediately after the click, before the answer arrives.
        QVERIFY(find(u"checkUpdatesButton"_s)->property("busy").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(text(u"updateStatus"_s), status, 15'000);
        QVERIFY(!find(u"checkUpdatesButton"_s)->property("busy").toBool());
        QCOMPARE(find(u"installUpdateButton"_s) != nullptr, offersUpdate);
        QVERIFY(m_service->requestCount(u"GET"_s, u"/api/v1/app/version"_s) >= 1);
        // Dropping " (mn)" gives both languages the same base name, and shot adds the language, as
        // in "button-service-error-mn".
        shot(u"button-"_s + QString::fromLatin1(QTest::currentDataTag()).remove(u" (mn)"_s).replace(u' ', u'-'));
        if (!offersUpdate)
            return;

        quickitems::click(find(u"installUpdateButton"_s));
        QTRY_VERIFY(find(u"windowsUpdateDialog"_s));
        QVERIFY(find(u"installUpdateButton"_s)->property("busy").toBool());
        // An empty url means the service's own address, which the installer accepts.
        if (url.isEmpty()) {
            verifyInstallerStarted();
            return;
        }
        // Offered because the address is usable, refused because it is not the API host's.
        QTRY_COMPARE_WITH_TIMEOUT(text(u"updateDialogMessage"_s),
                                  en() ? u"The update could not be installed. Please try again."_s
                                       : u"Шинэчлэлтийг суулгаж чадсангүй. Дахин оролдоно уу."_s,
                                  15'000);
        shot(u"dialog-failed"_s);
        quickitems::click(find(u"updateDialogClose"_s));
        QTRY_VERIFY(!find(u"windowsUpdateDialog"_s));
        QTRY_VERIFY(!find(u"installUpdateButton"_s)->property("busy").toBool());
        QVERIFY(!m_exited);
    }
};

QTEST_MAIN(TestUpdatePrompts)
#include "tst_update_prompts.moc"
