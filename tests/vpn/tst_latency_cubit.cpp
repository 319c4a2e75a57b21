/*
 * Drives LatencyCubit against a live v2ray VLESS fixture and a dev service signed in as the demo
 * account, checking which servers get probed, which figures land in the preferences file and are
 * read back, and when a measurement may run. initTestCase starts the fixture, then the service
 * configured from it, signs in and loads the catalogue once for every test. init gives each test
 * an empty preferences file and clears the connecting flag. Each test builds its own cubit through
 * makeCubit, whose clock and connecting callbacks read m_now and m_connecting, so tests steer time
 * and connection state by assigning those fields. measure turns the coroutine into a blocking
 * wait.
 */
#include "vless_server.h"
#include "vpn_harness.h"

#include "core/preferences_store.h"
#include "cubit/latency/latency_cubit.h"
#include "cubit/servers/servers_cubit.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The delays of the catalogue's servers through the real core, from the account's real profile:
// what is measured, what is kept and read back, and when a test runs at all.
class TestLatencyCubit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void measuresEveryServerAndKeepsItsFigures();
    void runsOnlyWhenDue_data();
    void runsOnlyWhenDue();
    void serverDownIsUnreachableAndNeverFastest();

private:
    // The callbacks read the members each time they are called, so a later change to m_now or
    // m_connecting reaches a cubit that already exists; store lets a test use a second
    // PreferencesStore instead of the shared one.
    std::unique_ptr<LatencyCubit> makeCubit(PreferencesStore *store = nullptr)
    {
        return std::make_unique<LatencyCubit>(
            m_api->api, *m_servers, store ? *store : *m_store,
            DelayTestSettings{.url = m_vless->probeUrl().toString(), .perServerLimit = 2s},
            [this] { return m_connecting; },
            LatencySettings{.cacheAge = 30min, .minInterval = 1min, .clock = [this] { return m_now; }});
    }

    // Runs a test and waits for it; whether one ran.
    bool measure(LatencyCubit &cubit, bool force)
    {
        std::optional<bool> ran;
        // The immediately invoked coroutine writes into ran by reference; ran stays empty until
        // the task finishes, which the wait below polls for.
        [](LatencyCubit &c, bool f, std::optional<bool> &out) -> QCoro::Task<> { out = co_await c.measure(f); }(
            cubit, force, ran);
        // False both when 20 seconds pass with no result and when the cubit reports it did not
        // run.
        return QTest::qWaitFor([&] { return ran.has_value(); }, 20'000) && *ran;
    }

    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<vpntest::SignedInApi> m_api;
    std::unique_ptr<ServersCubit> m_servers;
    QTemporaryDir m_profile;
    std::unique_ptr<PreferencesStore> m_store;
    QDateTime m_now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    bool m_connecting = false;
};

void TestLatencyCubit::initTestCase()
{
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    DevService seedReader; // only to read the seed's user ids
    // The fixture is built with the demo account's id and started first, because the service is
    // launched with arguments taken from it.
    m_vless = std::make_unique<VlessServerFixture>(QStringList{seedReader.demoAccount().id});
    QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    m_service = std::make_unique<DevService>(DevService::Options{.extraArguments = m_vless->devServiceArguments()});
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    m_api = std::make_unique<vpntest::SignedInApi>(*m_service);
    QVERIFY(m_api->signIn(m_service->demoAccount()));
    m_servers = std::make_unique<ServersCubit>(m_api->api);
    m_servers->load();
    QTRY_COMPARE(m_servers->status(), LoadStatus::success);
    QVERIFY(m_servers->state().servers.size() >= 2);
}

void TestLatencyCubit::init()
{
    // Deleting the file before opening the store keeps an earlier test's figures from making the
    // new cubit fresh, which would stop an unforced run.
    QFile::remove(m_profile.filePath(QStringLiteral("preferences.ini")));
    m_store = std::make_unique<PreferencesStore>(m_profile.filePath(QStringLiteral("preferences.ini")));
    m_connecting = false;
}

void TestLatencyCubit::measuresEveryServerAndKeepsItsFigures()
{
    auto cubit = makeCubit();
    QVERIFY(!cubit->isFresh());
    QSignalSpy changes(cubit.get(), &CubitBase::stateChanged);
    const int probesBefore = m_vless->probeCount();
    QVERIFY(measure(*cubit, false));

    const QList<VpnServer> servers = m_servers->state().servers;
    // Three probes per server: with four servers, 12 new probe hits are expected.
    QCOMPARE(m_vless->probeCount() - probesBefore, 3 * servers.size());
    // Strictly more changes than servers: at least one change beyond the one per arriving figure.
    QVERIFY(changes.size() > servers.size()); // each figure shows as it comes
    QVERIFY(!cubit->running());
    for (const VpnServer &server : servers) {
        const DelayFigure figure = cubit->state().figures.value(server.idText());
        QVERIFY2(figure.reachable(), qPrintable(server.idText()));
        // The time comes from the injected clock, not from the wall clock.
        QCOMPARE(figure.measuredAt, m_now);
        QCOMPARE(cubit->figures().value(server.idText()).toInt(), figure.ms);
    }
    QCOMPARE(cubit->rankByDelay().size(), servers.size());
    QCOMPARE(cubit->fastestId(), cubit->rankByDelay().first().idText());
    QVERIFY(cubit->isFresh());

    // The next start reads them back with their time.
    PreferencesStore reread(m_store->filePath());
    // Reading through a new store on the same path shows the figures are in the file, not only in
    // the first store's memory.
    auto next = makeCubit(&reread);
    QCOMPARE(next->state().figures, cubit->state().figures);
    QVERIFY(next->isFresh());
}

void TestLatencyCubit::runsOnlyWhenDue_data()
{
    QTest::addColumn<std::chrono::milliseconds>("later");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("connecting");
    QTest::addColumn<bool>("runs");
    // Each row first makes an unforced run at m_now, then moves the clock by later and measures
    // again, with a 30 minute cache age and a 1 minute minimum interval from makeCubit. A forced
    // run 30 s later is refused and one 61 s later runs; unforced runs wait until the figures are
    // exactly 30 minutes old.
    QTest::newRow("fresh figures") << std::chrono::milliseconds(10min) << false << false << false;
    QTest::newRow("refresh within the minute") << std::chrono::milliseconds(30s) << true << false << false;
    QTest::newRow("refresh after the minute") << std::chrono::milliseconds(61s) << true << false << true;
    QTest::newRow("figures just short of old") << std::chrono::milliseconds(30min - 1s) << false << false << false;
    QTest::newRow("old figures") << std::chrono::milliseconds(30min) << false << false << true;
    // Connecting blocks even a forced run on old figures.
    QTest::newRow("old figures while connecting") << std::chrono::milliseconds(31min) << true << true << false;
    // One hour back puts the figures in the future, which counts as not fresh, so the run is due.
    QTest::newRow("clock set back") << std::chrono::milliseconds(-1h) << false << false << true;
}

void TestLatencyCubit::runsOnlyWhenDue()
{
    QFETCH(std::chrono::milliseconds, later);
    QFETCH(bool, force);
    QFETCH(bool, connecting);
    QFETCH(bool, runs);
    const QDateTime start = m_now;
    auto cubit = makeCubit();
    QVERIFY(measure(*cubit, false));
    // The cubit sees the new time at once through its clock callback.
    m_now = start.addMSecs(later.count());
    m_connecting = connecting;
    const int probesBefore = m_vless->probeCount();
    QCOMPARE(measure(*cubit, force), runs);
    // The probe count confirms that the return value matches real work on the fixture.
    QCOMPARE(m_vless->probeCount() > probesBefore, runs);
    const QString any = m_servers->state().servers.first().idText();
    // Figures carry the new time only when a second run happened; otherwise the first run's time
    // stays.
    QCOMPARE(cubit->state().figures.value(any).measuredAt, runs ? m_now : start);
    // m_now outlives the row and the next row starts from it, so the clock is put back.
    m_now = start;
}

void TestLatencyCubit::serverDownIsUnreachableAndNeverFastest()
{
    m_vless->stopServer();
    auto cubit = makeCubit();
    // The run still completes and reports true when every server is down.
    QVERIFY(measure(*cubit, true));
    for (const VpnServer &server : m_servers->state().servers) {
        QVERIFY(cubit->state().figures.contains(server.idText()));
        QVERIFY(!cubit->state().figures.value(server.idText()).reachable());
        // An unreachable server shows as -1 in figures().
        QCOMPARE(cubit->figures().value(server.idText()).toInt(), -1);
    }
    // With no reachable server, the fastest id is empty.
    QCOMPARE(cubit->fastestId(), QString());
}

QTEST_GUILESS_MAIN(TestLatencyCubit)
#include "tst_latency_cubit.moc"
