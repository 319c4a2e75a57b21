// The picker's delays through the real window under a real display: the development service hands
// out a profile whose servers are a near VLESS server, the same server behind relays that hold
// each piece 80 and 160 ms, and a dead port. Opening the picker measures them through the test's
// own core; the rows show the figures (a dash for the dead one), the fastest location comes first,
// sorting by delay orders them, and Return in the search field (which holds the keyboard) picks
// the first match. With TOVRA_SHOTS_DIR set, it saves screenshots in both languages at 1020 x 680.

#include "core/preferences_store.h"
#include "delaying_proxy.h"
#include "dev_service.h"
#include "quick_items.h"
#include "root/tovra_vpn_app.h"
#include "tunnel/tunnel_core.h"
#include "vless_server.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestPickerDelays : public QObject
{
    Q_OBJECT

    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<DelayingProxy> m_amber;
    std::unique_ptr<DelayingProxy> m_red;
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<TovraVpnApp> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_language;

    QQuickItem *find(const QString &name) const { return quickitems::find(m_window, name); }
    // The delay text inside a row.
    QString delayIn(const QString &row) const
    {
        QList<QQuickItem *> found;
        if (QQuickItem *item = find(row))
            quickitems::collect(item, u"delayFigure"_s, true, found);
        return found.isEmpty() ? QString() : found.first()->property("text").toString();
    }
    qreal yOf(const QString &row) const
    {
        QQuickItem *item = find(row);
        return item ? item->mapToScene({0, 0}).y() : -1;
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
        DevService seedReader;
        m_vless = std::make_unique<VlessServerFixture>(QStringList{seedReader.demoAccount().id});
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
        m_amber = std::make_unique<DelayingProxy>(m_vless->port(), 80ms);
        m_red = std::make_unique<DelayingProxy>(m_vless->port(), 160ms);
    }

    void cleanup()
    {
        m_engine.reset();
        m_app.reset();
        m_service.reset();
    }

    void delaysInThePicker_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }
    void delaysInThePicker()
    {
        QFETCH(QString, language);
        m_language = language;
        m_service = std::make_unique<DevService>(DevService::Options{.extraArguments = m_vless->devServiceArguments()});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        const QList<std::pair<QString, QString>> links{
            {u"kr-seoul-1"_s, m_vless->shareLink(0, u"Seoul"_s)},
            {u"gb-london-1"_s, m_vless->shareLinkAt(m_amber->port(), 0, u"London"_s)},
            {u"us-newyork-1"_s, m_vless->shareLinkAt(freeLoopbackPort(), 0, u"New York"_s)},
            {u"sg-singapore-1"_s, m_vless->shareLinkAt(m_red->port(), 0, u"Singapore"_s)},
            {u"jp-tokyo-1"_s, m_vless->shareLink(0, u"Tokyo"_s)},
        };
        QJsonArray entries;
        for (const auto &[id, link] : links)
            entries.append(QJsonObject{{u"server_id"_s, id}, {u"protocol"_s, u"vless-reality"_s}, {u"link"_s, link}});
        QVERIFY(m_service->addFault({.path = u"/api/v1/vpn/config"_s, .status = 200,
                                     .body = QJsonDocument(QJsonObject{{u"servers"_s, entries}}).toJson()}));
        m_service->exportToEnvironment();
        QTemporaryDir data;
        qputenv("TOVRA_DATA_DIR", data.path().toUtf8());
        qputenv("TOVRA_CONNECTIVITY_URL", m_vless->probeUrl().toString().toUtf8());
        const QString preferences = data.filePath(u"preferences.ini"_s);
        QVERIFY(PreferencesStore(preferences).write(u"onboarding_seen"_s, true));
        QVERIFY(PreferencesStore(preferences).write(u"app_locale"_s, language));
        m_app = std::make_unique<TovraVpnApp>(preferences);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_app->attachEngine(m_engine.get());
        m_engine->load(QUrl(u"qrc:/Tovra/root/Main.qml"_s));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        m_window->resize(1020, 680);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));

        const auto demo = m_service->demoAccount();
        m_app->auth()->login(demo.email, demo.password);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"homePage"_s), 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(m_app->servers()->status(), LoadStatus::success, 10'000);

        // Opening the picker measures every server; the search field holds the keyboard.
        QQuickItem *menu = nullptr;
        QTRY_VERIFY((menu = find(u"menuServers"_s)));
        quickitems::click(menu);
        QQuickItem *search = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((search = find(u"pickerSearch"_s)), 15'000);
        QTRY_VERIFY(search->hasActiveFocus());
        QTRY_VERIFY_WITH_TIMEOUT(m_app->latency()->running(), 5'000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->latency()->running(), 20'000);

        const QVariantMap figures = m_app->latency()->figures();
        QCOMPARE(figures.size(), links.size());
        const int seoul = figures.value(u"kr-seoul-1"_s).toInt();
        const int london = figures.value(u"gb-london-1"_s).toInt();
        const int singapore = figures.value(u"sg-singapore-1"_s).toInt();
        QVERIFY2(seoul >= 0 && london > seoul && singapore > london,
                 qPrintable(u"seoul %1, london %2, singapore %3"_s.arg(seoul).arg(london).arg(singapore)));
        QCOMPARE(figures.value(u"us-newyork-1"_s).toInt(), -1);
        const QString ms = language == u"en" ? u"%1 ms"_s : u"%1 мс"_s;
        QTRY_COMPARE(delayIn(u"locationRow_gb-london-1"_s), ms.arg(london));
        QCOMPARE(delayIn(u"locationRow_us-newyork-1"_s), u"\u2014"_s);
        const QString fastest = m_app->latency()->fastestId();
        QVERIFY(fastest == u"kr-seoul-1"_s || fastest == u"jp-tokyo-1"_s);
        QTRY_VERIFY(find(u"fastestRow"_s));
        QCOMPARE(find(u"fastestRow"_s)->property("server").value<VpnServer>().idText(), fastest);
        QVERIFY(yOf(u"fastestRow"_s) < yOf(u"locationRow_kr-seoul-1"_s));
        shot(u"picker-delays"_s);

        // Sorted by delay: the slow ones after the near ones, the dead one last.
        quickitems::click(find(u"sortDelay"_s));
        QTRY_VERIFY(yOf(u"locationRow_gb-london-1"_s) > yOf(u"locationRow_jp-tokyo-1"_s));
        QVERIFY(yOf(u"locationRow_sg-singapore-1"_s) > yOf(u"locationRow_gb-london-1"_s));
        QVERIFY(yOf(u"locationRow_us-newyork-1"_s) > yOf(u"locationRow_sg-singapore-1"_s));
        shot(u"picker-sorted"_s);

        // A refresh within the minute does not run again (a run would show at once).
        quickitems::click(find(u"pickerRefresh"_s));
        QVERIFY(!m_app->latency()->running());

        // Return in the search field picks the first match.
        search->forceActiveFocus();
        quickitems::type(search, u"gb"_s); // the country code, the same in both languages
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(m_app->vpn()->selectedServer().idText(), u"gb-london-1"_s);
        QTRY_VERIFY(!find(u"desktopServers"_s));
    }
};

QTEST_MAIN(TestPickerDelays)
#include "tst_picker_delays.moc"
