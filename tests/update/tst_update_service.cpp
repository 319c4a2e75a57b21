// The version check against the development service over HTTPS, and the one-day put-off on a
// clock the test sets.

#include "api_client.h"
#include "api_service.h"
#include "core/preferences_store.h"
#include "dev_service.h"
#include "installer_profile.h"
#include "update_service.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

using OptionalResult = std::optional<UpdateCheckResult>;
// Registers the fault type as a metatype so a QTest data column can carry it by value, which
// failuresGiveNothing_data and its QFETCH need.
Q_DECLARE_METATYPE(DevService::Fault)

namespace {

// Starting this coroutine runs the check until its first suspension, and the caller's event loop
// drives the rest. The outer optional turns set only when the check has finished, and the inner
// one is the check's own answer. The shared_ptr copy in the frame keeps the slot alive even if the
// caller stops waiting.
QCoro::Task<> runCheck(UpdateService &service, std::shared_ptr<std::optional<OptionalResult>> out)
{
    *out = co_await service.check();
}

QCoro::Task<> runSnooze(UpdateService &service, QString version, std::shared_ptr<bool> done)
{
    // The flag flips only after the awaited snooze has finished, so a caller polling it knows the
    // preferences were already written.
    co_await service.snooze(version);
    *done = true;
}

} // namespace

// Every test builds its own client, update service and preferences store against one development
// service started once in initTestCase. init resets that service before each row.
class TestUpdateService : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    // Holds the preferences files of the checks and snooze rows, and is deleted with the test
    // object.
    QTemporaryDir m_data;

    // The check's answer; nothing when it never finished.
    std::optional<OptionalResult> check()
    {
        ApiClient client({m_service->baseUrl(), m_service->caCertificates()});
        ApiService api(client);
        PreferencesStore preferences(m_data.filePath(u"check.ini"_s));
        // The build string carries a "+11" suffix, yet severities expects currentVersion "1.0.11",
        // so only the part before '+' takes part in the comparison.
        UpdateService service(api, preferences, u"1.0.11+11"_s, InstallerProfile::current().platform);
        auto out = std::make_shared<std::optional<OptionalResult>>();
        // The returned task is dropped on purpose: the coroutine keeps running on the event loop
        // that qWaitFor spins below.
        runCheck(service, out);
        // Spins the event loop for up to 30 seconds. A timeout returns nothing, which callers
        // report as a check that never finished rather than as "no result".
        if (!QTest::qWaitFor([&] { return out->has_value(); }, 30'000))
            return std::nullopt;
        return *out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    // Clears published releases, faults and recorded requests, so one row's fault cannot answer
    // the next row's request.
    void init() { QVERIFY(m_service->reset()); }

    void severities_data()
    {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("severity"); // empty: no result
        // Against build 1.0.11: latest 1.0.12 with minimum 1.0.0 leaves the build supported, so
        // the update is only offered.
        QTest::newRow("optional") << u"1.0.12"_s << u"1.0.0"_s << u"UpdateSeverity.soft"_s;
        // The minimum equals 1.0.12, which is above the build 1.0.11, so the update is forced.
        QTest::newRow("required") << u"1.0.12"_s << u"1.0.12"_s << u"UpdateSeverity.force"_s;
        QTest::newRow("up to date") << u"1.0.11"_s << u"1.0.11"_s << u"UpdateSeverity.none"_s;
        // A service whose latest is below the build still gives a result, with severity none, and
        // never offers a downgrade.
        QTest::newRow("service behind the build") << u"1.0.10"_s << u"1.0.0"_s << u"UpdateSeverity.none"_s;
        // A missing minimum yields no result at all, not a result with severity none.
        QTest::newRow("no minimum published") << u"1.0.12"_s << u""_s << u""_s;
        QTest::newRow("no latest published") << u""_s << u"1.0.0"_s << u""_s;
    }
    void severities()
    {
        QFETCH(QString, latest);
        QFETCH(QString, minimum);
        QFETCH(QString, severity);
        // The notes carry blanks and a newline around them, and the result must hold them trimmed
        // to "Faster connect".
        DevService::Release release{.latest = latest, .minSupported = minimum, .notes = u" Faster connect \n"_s};
        // An empty version cannot name an installer file: publish a good one, then blank it out.
        if (latest.isEmpty()) {
            release.latest = u"1.0.12"_s;
            const QString body = uR"({"platform":"%1","latest":null,"min_supported":"1.0.0"})"_s
                                     .arg(InstallerProfile::current().platform);
            QVERIFY(m_service->addFault({.path = u"/api/v1/app/version"_s, .status = 200, .body = body.toUtf8()}));
        }
        // Publishing yields one installer entry per platform, so an empty answer means nothing was
        // published.
        QVERIFY(!m_service->publishRelease(release).isEmpty());

        const std::optional<OptionalResult> outcome = check();
        QVERIFY2(outcome, "the check never finished");
        const OptionalResult result = *outcome;
        // A result exists exactly when the row names a severity. The empty-severity rows must end
        // here.
        QCOMPARE(result.has_value(), !severity.isEmpty());
        if (!result)
            return;
        QCOMPARE(updateSeverityName(result->severity), severity);
        QCOMPARE(result->currentVersion, u"1.0.11"_s);
        QCOMPARE(result->info.platform, InstallerProfile::current().platform);
        QCOMPARE(result->info.notes, u"Faster connect"_s);
        // In the "none" rows the link still points at the service's latest version (1.0.11 or
        // 1.0.10), not at the build.
        QVERIFY(result->info.url.endsWith(InstallerProfile::current().downloadPath(latest)));
        // The version endpoint was the last request made, so the check ends there and requests
        // nothing further.
        QCOMPARE(m_service->requests().constLast().path, u"/api/v1/app/version"_s);
    }

    // Every failure of the request reads as "no result", never as an error.
    void failuresGiveNothing_data()
    {
        QTest::addColumn<DevService::Fault>("fault");
        QTest::newRow("server error") << DevService::Fault{.path = u"/api/v1/app/version"_s, .status = 503};
        QTest::newRow("not found") << DevService::Fault{.path = u"/api/v1/app/version"_s, .status = 404};
        QTest::newRow("a list, not an object")
            << DevService::Fault{.path = u"/api/v1/app/version"_s, .status = 200, .body = QByteArray("[1,2]")};
        // The body is cut off partway, as opposed to the connection-dropped row, which closes it
        // without an answer.
        QTest::newRow("cut short") << DevService::Fault{.path = u"/api/v1/app/version"_s, .malformed = true};
        QTest::newRow("connection dropped") << DevService::Fault{.path = u"/api/v1/app/version"_s, .drop = true};
    }
    void failuresGiveNothing()
    {
        QFETCH(DevService::Fault, fault);
        QVERIFY(!m_service->publishRelease({.latest = u"1.0.12"_s, .minSupported = u"1.0.0"_s}).isEmpty());
        QVERIFY(m_service->addFault(fault));
        const std::optional<OptionalResult> outcome = check();
        QVERIFY2(outcome, "the check never finished");
        // The check finished, and its answer is an empty optional rather than a partial result.
        QCOMPARE(*outcome, OptionalResult());
    }

    // Put off at 10:00: the next day at 09:59 still put off, at 10:00 no longer; another version
    // is never put off; a stored time that cannot be read or lies ahead behaves as its own row says.
    void snooze_data()
    {
        QTest::addColumn<QString>("storedVersion");
        QTest::addColumn<QString>("storedAt"); // empty: stored through snooze() at `putOff`
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("snoozed");
        // The moment of every snooze stored through snooze() in these rows, the same value the
        // test clock starts at.
        const QDateTime putOff(QDate(2026, 3, 1), QTime(10, 0));
        QTest::newRow("same day") << u"1.0.12"_s << u""_s << putOff.addSecs(3600) << u"1.0.12"_s << true;
        // 24 h minus 60 s after 10:00 is 09:59 the next day, which is still within the day.
        QTest::newRow("next day 09:59") << u"1.0.12"_s << u""_s << putOff.addSecs(24 * 3600 - 60) << u"1.0.12"_s << true;
        // Exactly 24 h later the put-off has ended, so the bound is exclusive at the stored time
        // plus one day.
        QTest::newRow("next day 10:00") << u"1.0.12"_s << u""_s << putOff.addDays(1) << u"1.0.12"_s << false;
        // A snooze only covers the version it was stored for: 1.0.13 is not put off one minute
        // later.
        QTest::newRow("newer version") << u"1.0.12"_s << u""_s << putOff.addSecs(60) << u"1.0.13"_s << false;
        // A stored time ahead of the clock still counts as put off at the moment of the put-off.
        QTest::newRow("stored in the future") << u"1.0.12"_s << u"2026-03-05T08:00:00.000000"_s << putOff << u"1.0.12"_s << true;
        // Six fractional digits, as another writer stores them, are read, and ten minutes later
        // the version is still put off.
        QTest::newRow("microseconds as written elsewhere") << u"1.0.12"_s << u"2026-03-01T10:00:00.123456"_s
                                                          << putOff.addSecs(600) << u"1.0.12"_s << true;
        // A time that cannot be parsed counts as no snooze.
        QTest::newRow("unreadable time") << u"1.0.12"_s << u"yesterday"_s << putOff << u"1.0.12"_s << false;
    }
    void snooze()
    {
        QFETCH(QString, storedVersion);
        QFETCH(QString, storedAt);
        QFETCH(QDateTime, now);
        QFETCH(QString, asked);
        QFETCH(bool, snoozed);

        // One file per row tag, so no row sees the snooze stored by another.
        const QString file = m_data.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".ini"_s);
        ApiClient client({m_service->baseUrl(), m_service->caCertificates()});
        ApiService api(client);
        PreferencesStore preferences(file);
        QDateTime clock(QDate(2026, 3, 1), QTime(10, 0));
        // The clock lambda captures the local by reference, so assigning clock later moves the
        // service's time without building a new service.
        UpdateService service(api, preferences, u"1.0.11+11"_s, u"linux"_s, [&clock] { return clock; });

        if (storedAt.isEmpty()) {
            auto done = std::make_shared<bool>(false);
            runSnooze(service, storedVersion, done);
            // Polls while the event loop runs, because the preferences write completes
            // asynchronously.
            QTRY_VERIFY(*done);
            // Written for the next start, in local time without a zone.
            const PreferencesStore reread(file);
            QCOMPARE(reread.getString(u"update_snoozed_version"_s), std::optional<QString>(storedVersion));
            // Local time with six fractional digits and no zone suffix, the same form the
            // "microseconds" row supplies by hand.
            QCOMPARE(reread.getString(u"update_snoozed_at"_s), std::optional<QString>(u"2026-03-01T10:00:00.000000"_s));
        } else {
            // Written directly, bypassing snooze(), to stand for values another writer left in the
            // file.
            QVERIFY(preferences.write(u"update_snoozed_version"_s, storedVersion));
            QVERIFY(preferences.write(u"update_snoozed_at"_s, storedAt));
        }
        // Only now is the clock moved to the row's moment, after the snooze was stored at 10:00.
        clock = now;
        QCOMPARE(service.isSnoozed(asked), snoozed);
    }

    // A file that does not exist yet holds no stored version, so nothing is put off, not even the
    // empty version.
    void nothingPutOffAtFirst()
    {
        ApiClient client({m_service->baseUrl(), m_service->caCertificates()});
        ApiService api(client);
        PreferencesStore preferences(m_data.filePath(u"fresh.ini"_s));
        UpdateService service(api, preferences, u"1.0.11+11"_s, u"linux"_s);
        QVERIFY(!service.isSnoozed(u"1.0.12"_s));
        QVERIFY(!service.isSnoozed(u""_s));
    }
};

QTEST_GUILESS_MAIN(TestUpdateService)
#include "tst_update_service.moc"
