// The settings page's start-up rows in the real window (xcb under xvfb-run) at its smallest size,
// in both languages: each click turns its setting over, the row says so, and the preference file
// and the autostart entry follow; a setting that cannot be saved says so. With TOVRA_SHOTS_DIR set
// the page is saved as a screenshot.

#include "client_window.h"
#include "dev_service.h"
#include "scripted_tunnel_plugin.h"

#include "desktop/settings/start_options.h"
#include "desktop/settings/system_start_entry.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

// Makes the TovraPlugin QML module's types available to the window's QML engine when that module
// is linked in statically.
Q_IMPORT_QML_PLUGIN(TovraPlugin)

class TestStartOptionsPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    // One development service serves the whole test case. It is started once in initTestCase and
    // reset at the start of each language row.
    std::unique_ptr<DevService> m_service;

    // Picks the expected text for the row's language: "en" gets the English string, and any other
    // language gets the Mongolian one. Both literals are read as UTF-8.
    static QString tr(const QString &language, const char *english, const char *mongolian)
    {
        return QString::fromUtf8(language == u"en" ? english : mongolian);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skips the test case when no display is present.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display (run under xvfb-run)");
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
    }

    void rows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }

    void rows()
    {
        QFETCH(QString, language);
        // Resets the service so that both language rows begin from the same service state.
        QVERIFY(m_service->reset());
        ClientWindow client;
        QVERIFY(client.start(std::make_unique<ScriptedTunnelPlugin>(), language));
        client.app->auth()->login(m_service->demoAccount().email, m_service->demoAccount().password);
        // The home page appears only after the login has gone through, which can take up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"homePage"_s), 20'000);
        CLICK(client, u"menuSettings"_s);
        QTRY_VERIFY(client.find(u"settingsPage"_s));

        const QString on = tr(language, "On", "Асаалттай");
        const QString off = tr(language, "Off", "Унтраалттай");
        // A row's "trailing" property is the On or Off text shown at the row's end.
        const auto trailing = [&](const QString &row) { return client.find(row)->property("trailing").toString(); };
        // Builds a new PreferencesStore on each call, so the check reads what was saved to the
        // file rather than anything the window holds in memory.
        const auto connectOnStart = [&] {
            return StartOptions::connectOnStart(PreferencesStore(client.preferencesFile()));
        };
        const QString autostart = m_config.path() + u"/autostart/tovra-vpn.desktop"_s;
        const auto seesText = [&](const QString &text) { return client.visibleTexts().contains(text); };
        // On failure, prints every visible text joined with " | ", which shows what the page did
        // render instead.
        QTRY_VERIFY2(seesText(tr(language, "Connect when the app starts", "Апп нээгдэхэд холбогдох")),
                     qPrintable(client.visibleTexts().join(u" | "_s)));
        QVERIFY(seesText(tr(language, "Start with the system", "Компьютер асахад нээх")));
        QCOMPARE(trailing(u"rowConnectOnStart"_s), off);
        QCOMPARE(trailing(u"rowStartWithSystem"_s), off);

        CLICK(client, u"rowConnectOnStart"_s);
        QTRY_COMPARE(trailing(u"rowConnectOnStart"_s), on);
        QVERIFY(connectOnStart());
        CLICK(client, u"rowStartWithSystem"_s);
        QTRY_COMPARE(trailing(u"rowStartWithSystem"_s), on);
        // Checks the entry for this test binary's own path, because isSet reads an entry written
        // for another program path as off.
        QVERIFY(SystemStartEntry(QCoreApplication::applicationFilePath(), autostart).isSet());
        client.shot(u"settings-start"_s, language);

        CLICK(client, u"rowConnectOnStart"_s);
        QTRY_COMPARE(trailing(u"rowConnectOnStart"_s), off);
        QVERIFY(!connectOnStart());
        CLICK(client, u"rowStartWithSystem"_s);
        QTRY_COMPARE(trailing(u"rowStartWithSystem"_s), off);
        // Turning the setting off removes the file rather than leaving a hidden entry.
        QVERIFY(!QFile::exists(autostart));

        // Where the entry cannot be written the user is told, and the row stays off.
        const QString autostartDir = m_config.path() + u"/autostart"_s;
        // Replaces the autostart folder with a plain file of the same name, so writing
        // autostart/tovra-vpn.desktop cannot succeed.
        QVERIFY(QDir(autostartDir).removeRecursively());
        QFile blocker(autostartDir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        CLICK(client, u"rowStartWithSystem"_s);
        QTRY_COMPARE(client.text(u"floatingNotice"_s),
                     tr(language, "The setting could not be saved.", "Тохиргоог хадгалж чадсангүй."));
        QCOMPARE(trailing(u"rowStartWithSystem"_s), off);
        // Removes the blocking file, because m_config lives across rows and the next language row
        // must be able to write the entry again.
        QVERIFY(QFile::remove(autostartDir));
    }
};

QTEST_MAIN(TestStartOptionsPage)
#include "tst_start_options_page.moc"
