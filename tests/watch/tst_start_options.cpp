// What the client does at start: the autostart entry that "Start with the system" writes and
// removes, the "Connect when the app starts" preference, and the connect to the last server used
// when the application starts again, wired as the application wires it against the development
// service, with a scripted tunnel.

#include "dev_service.h"
#include "scripted_tunnel_plugin.h"

#include "core/preferences_store.h"
#include "desktop/settings/start_options.h"
#include "desktop/settings/system_start_entry.h"
#include "root/startup_connect.h"
#include "root/tovra_vpn_app.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kProgram = u"/opt/Tovra VPN/tovra_vpn_mobile"_s;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// One start of the application on a profile: the root with a scripted tunnel.
struct Start
{
    explicit Start(const QString &preferencesFile)
    {
        auto scripted = std::make_unique<ScriptedTunnelPlugin>();
        tunnel = scripted.get();
        app = std::make_unique<TovraVpnApp>(preferencesFile, std::move(scripted));
        app->gate(); // as the window does first: the session is restored from here
    }
    std::unique_ptr<TovraVpnApp> app;
    ScriptedTunnelPlugin *tunnel = nullptr;
};

} // namespace

class TestStartOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    std::unique_ptr<DevService> m_service;

    QString autostartFile() const { return m_config.path() + u"/autostart/tovra-vpn.desktop"_s; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void cleanup() { QFile::remove(autostartFile()); }

    // The path is always one quoted argument; what quoting and the file format give a meaning to
    // is escaped, and a path that cannot be written safely is refused.
    void execValue_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << u"/usr/bin/tovra"_s << u"\"/usr/bin/tovra\""_s;
        QTest::newRow("spaces") << kProgram << u"\"/opt/Tovra VPN/tovra_vpn_mobile\""_s;
        QTest::newRow("quote") << u"/tmp/a\"b"_s << u"\"/tmp/a\\\\\"b\""_s;
        QTest::newRow("dollar") << u"/tmp/$HOME/tovra"_s << u"\"/tmp/\\\\$HOME/tovra\""_s;
        QTest::newRow("backtick") << u"/tmp/`id`"_s << u"\"/tmp/\\\\`id\\\\`\""_s;
        QTest::newRow("backslash") << u"/tmp/back\\slash"_s << u"\"/tmp/back\\\\\\\\slash\""_s;
        QTest::newRow("field code") << u"/tmp/100%u"_s << u"\"/tmp/100%%u\""_s;
        QTest::newRow("semicolon and ampersand") << u"/tmp/a;b&c"_s << u"\"/tmp/a;b&c\""_s;
        QTest::newRow("newline") << u"/tmp/a\nExec=evil"_s << QString();
        QTest::newRow("tab") << u"/tmp/a\tb"_s << QString();
    }

    void execValue()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(SystemStartEntry::execValue(path), exec);
        const QByteArray entry = SystemStartEntry::desktopEntry(path);
        if (exec.isEmpty())
            QVERIFY(entry.isEmpty());
        else
            QVERIFY(entry.contains("\nExec=" + exec.toUtf8() + "\n"));
    }

    void thisProgramsEntry()
    {
        const SystemStartEntry entry = SystemStartEntry::forThisProgram();
        QCOMPARE(entry.location(), autostartFile());
        QCOMPARE(entry.programPath(), QCoreApplication::applicationFilePath());
    }

    // The file is the setting: the desktops' own ways of keeping it but turning it off, and an
    // entry for another copy of the program, read as off.
    void entryAsTheDesktopLeftIt_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("set");
        QTest::newRow("as written") << QByteArray() << QByteArray() << true;
        QTest::newRow("hidden") << QByteArray("Terminal=false\n") << QByteArray("Terminal=false\nHidden=true\n") << false;
        QTest::newRow("not hidden") << QByteArray("Terminal=false\n") << QByteArray("Terminal=false\nHidden=false\n")
                                    << true;
        QTest::newRow("turned off") << QByteArray("X-GNOME-Autostart-enabled=true") << QByteArray("X-GNOME-Autostart-enabled=false")
                                    << false;
        QTest::newRow("another copy") << QByteArray("/opt/Tovra VPN/") << QByteArray("/home/me/old/") << false;
        QTest::newRow("Exec outside the entry") << QByteArray("Exec=") << QByteArray("[Desktop Action x]\nExec=")
                                                << false;
    }

    void entryAsTheDesktopLeftIt()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, set);
        SystemStartEntry entry(kProgram, autostartFile());
        QVERIFY(entry.set());
        QByteArray text = readAll(autostartFile());
        QCOMPARE(text, SystemStartEntry::desktopEntry(kProgram));
        if (!from.isEmpty()) {
            QVERIFY(text.contains(from));
            QVERIFY(writeAll(autostartFile(), text.replace(from, to)));
        }
        QCOMPARE(entry.isSet(), set);
    }

    void startOptions()
    {
        QTemporaryDir profile;
        const QString preferencesFile = profile.filePath(u"preferences.ini"_s);
        PreferencesStore preferences(preferencesFile);
        StartOptions options(preferences, SystemStartEntry(kProgram, autostartFile()));
        QVERIFY(!options.connectOnStart()); // off by default
        QVERIFY(!options.startWithSystem());
        QSignalSpy connectChanged(&options, &StartOptions::connectOnStartChanged);
        QSignalSpy startChanged(&options, &StartOptions::startWithSystemChanged);

        QVERIFY(options.setConnectOnStart(true));
        QVERIFY(options.setConnectOnStart(true));
        QCOMPARE(connectChanged.size(), 1);
        QVERIFY(options.setStartWithSystem(true));
        QVERIFY(options.setStartWithSystem(true));
        QCOMPARE(startChanged.size(), 1);
        QCOMPARE(readAll(autostartFile()), SystemStartEntry::desktopEntry(kProgram));

        // The next start reads both back.
        PreferencesStore reread(preferencesFile);
        StartOptions next(reread, SystemStartEntry(kProgram, autostartFile()));
        QVERIFY(next.connectOnStart());
        QVERIFY(next.startWithSystem());

        QVERIFY(options.setConnectOnStart(false));
        QVERIFY(options.setStartWithSystem(false));
        QCOMPARE(connectChanged.size(), 2);
        QCOMPARE(startChanged.size(), 2);
        QVERIFY(!QFile::exists(autostartFile()));
        QVERIFY(!StartOptions::connectOnStart(PreferencesStore(preferencesFile)));
        QVERIFY(options.setStartWithSystem(false)); // nothing to remove is no failure

        // Where the entry cannot be written the setting stays off and says so.
        QVERIFY(writeAll(profile.filePath(u"not-a-folder"_s), "x"));
        StartOptions blocked(preferences, SystemStartEntry(kProgram, profile.filePath(u"not-a-folder/tovra.desktop"_s)));
        QSignalSpy blockedChanged(&blocked, &StartOptions::startWithSystemChanged);
        QVERIFY(!blocked.setStartWithSystem(true));
        QVERIFY(!blocked.startWithSystem());
        QCOMPARE(blockedChanged.size(), 0);
    }

    // The next start after a connection: with the setting on, the session restored and the server
    // still offered, the client connects to that server by itself; in every other case it waits
    // for the user.
    void connectAtStart_data()
    {
        QTest::addColumn<bool>("connectOnStart");
        QTest::addColumn<QString>("lastServer"); // "used": the one connected to; empty: none stored
        QTest::addColumn<bool>("staySignedIn");
        QTest::addColumn<bool>("connects");
        QTest::newRow("on") << true << u"used"_s << true << true;
        QTest::newRow("off") << false << u"used"_s << true << false;
        QTest::newRow("server no longer offered") << true << u"xx-gone-1"_s << true << false;
        QTest::newRow("never connected") << true << QString() << true << false;
        QTest::newRow("signed out") << true << u"used"_s << false << false;
    }

    void connectAtStart()
    {
        QFETCH(bool, connectOnStart);
        QFETCH(QString, lastServer);
        QFETCH(bool, staySignedIn);
        QFETCH(bool, connects);
        // A service of the row's own: each row's profile is another device of the account.
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
        QTemporaryDir profile;
        qputenv("TOVRA_DATA_DIR", QFile::encodeName(profile.path()));
        const QString preferencesFile = profile.filePath(u"preferences.ini"_s);
        const auto key = QString::fromLatin1(StartupConnect::kLastServerKey);

        QString used;
        {
            Start first(preferencesFile);
            TovraVpnApp &app = *first.app;
            QTRY_COMPARE(app.auth()->status(), AuthStatus::unauthenticated);
            app.auth()->login(m_service->demoAccount().email, m_service->demoAccount().password);
            QTRY_COMPARE_WITH_TIMEOUT(app.auth()->status(), AuthStatus::authenticated, 15'000);
            app.servers()->load();
            QTRY_COMPARE_WITH_TIMEOUT(app.servers()->status(), LoadStatus::success, 15'000);
            const QList<VpnServer> catalogue = app.servers()->state().servers;
            // Not the first of the list, so that a connect to "whichever comes first" would show.
            const auto offered = std::find_if(catalogue.rbegin(), catalogue.rend(),
                                              [](const VpnServer &s) { return !s.unavailable(); });
            QVERIFY(offered != catalogue.rend());
            used = offered->idText();
            app.vpn()->requestSelect(*offered);
            QVERIFY(!app.preferences().contains(key)); // picked is not used yet
            app.vpn()->requestToggle();
            QTRY_VERIFY2_WITH_TIMEOUT(app.vpn()->status() == VpnStatus::connected,
                                      qPrintable(u"%1 (device limit: %2)"_s.arg(app.vpn()->message())
                                                     .arg(app.vpn()->deviceLimitReached())),
                                      15'000);
            QCOMPARE(app.preferences().getString(key), used);

            QVERIFY(app.startOptions()->setConnectOnStart(connectOnStart));
            if (lastServer.isEmpty())
                QVERIFY(app.preferences().erase(key));
            else if (lastServer != u"used")
                QVERIFY(app.preferences().write(key, lastServer));
            if (!staySignedIn) {
                app.auth()->signOut();
                QTRY_COMPARE_WITH_TIMEOUT(app.auth()->status(), AuthStatus::unauthenticated, 15'000);
            }
        }

        Start next(preferencesFile);
        TovraVpnApp &app = *next.app;
        if (connects) {
            QTRY_COMPARE_WITH_TIMEOUT(app.vpn()->status(), VpnStatus::connected, 15'000);
            QCOMPARE(app.vpn()->selectedServer().idText(), used);
            QCOMPARE(next.tunnel->count(u"startVless"_s), 1);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(app.auth()->status() != AuthStatus::unknown, 15'000);
        if (!staySignedIn) {
            app.auth()->login(m_service->demoAccount().email, m_service->demoAccount().password);
            QTRY_COMPARE_WITH_TIMEOUT(app.auth()->status(), AuthStatus::authenticated, 15'000);
        }
        QCOMPARE(app.auth()->status(), AuthStatus::authenticated);
        // The catalogue arrives, as the shell loads it: a connect would begin with it.
        app.servers()->load();
        QTRY_COMPARE_WITH_TIMEOUT(app.servers()->status(), LoadStatus::success, 15'000);
        QCOMPARE(app.vpn()->status(), VpnStatus::disconnected);
        QVERIFY(app.vpn()->selectedServer().isPlaceholder());
        QCOMPARE(next.tunnel->count(u"startVless"_s), 0);
    }
};

QTEST_MAIN(TestStartOptions)
#include "tst_start_options.moc"
