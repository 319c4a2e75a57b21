// The installer update against the development service over HTTPS, with the host's real
// update-directory channel and a stand-in for the system's installer (stand_in_installer.h). Every
// fault of the download, and an installation that is refused or dismissed, ends in its failure
// text with nothing left behind, and the next attempt starts afresh.

#include "api_client.h"
#include "api_service.h"
#include "core/preferences_store.h"
#include "dev_service.h"
#include "installer_profile.h"
#include "posix/stage_directory.h"
#include "release_fetch.h"
#include "stand_in_installer.h"
#include "update_directory_channel.h"
#include "update_service.h"
#include "windows_update.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Exact failure texts that the update raises. The tests compare them verbatim, so any change to
// the wording must be made here too.
const QString kMismatch = u"Installer did not match its release checksum"_s;
const QString kUnavailable = u"Windows update unavailable"_s;
const QString kResource = u"Update resource unavailable"_s;
const QString kInvalidChecksum = u"Invalid checksum"_s;
const QString kOverLimit = u"Installer exceeded its download limit"_s;
const QString kNoDirectory = u"Protected update directory unavailable"_s;

// Filled by runInstall: done turns true once the install has ended either way, and failure holds
// the text when it threw.
struct Outcome
{
    bool done = false;
    std::optional<QString> failure;
};

// The parameters are taken by value, so the coroutine frame owns the result and callbacks while
// the install runs.
QCoro::Task<> runInstall(WindowsUpdate &update, UpdateCheckResult result, WindowsUpdate::Callbacks callbacks,
                         std::shared_ptr<Outcome> outcome)
{
    try {
        co_await update.install(result, callbacks);
    } catch (const UpdateFailure &failure) {
        outcome->failure = failure.text();
    } catch (const std::exception &error) {
        outcome->failure = u"unexpected: "_s + QString::fromUtf8(error.what());
    }
    // Set last, so a waiter that sees done also sees the failure already written.
    outcome->done = true;
}

QCoro::Task<> runCheck(UpdateService &service, std::shared_ptr<std::optional<UpdateCheckResult>> out,
                       std::shared_ptr<bool> done)
{
    *out = co_await service.check();
    *done = true;
}

// An already-finished task for callbacks that must return one but have nothing to await.
QCoro::Task<> nothing()
{
    co_return;
}

// The co_return makes this a coroutine, so the throw reaches whoever awaits the task. Without it,
// the function would throw as soon as it was called, inside the callback.
QCoro::Task<> failWith(QString text)
{
    throw UpdateFailure(text);
    co_return;
}

} // namespace

// One development service with one published release is shared by all tests. m_result comes from a
// real version check in initTestCase. init gives each test a fresh host channel and a clean run
// state.
class TestWindowsUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    // Holds the staging parent, the installer report file and the exit-code file named by the
    // standin helpers.
    QTemporaryDir m_work;
    // Parent directory in which the host channel creates one staging directory per install.
    QString m_stages;
    // Written by the installer program the profile launches, so its existence shows the program
    // ran.
    QString m_report;
    InstallerProfile m_profile;
    // Host side of the update-directory channel. It is replaced in init and dropped in cleanup and
    // in hostGivesNoDirectory.
    std::unique_ptr<MethodChannel> m_host;
    DevService::PublishedInstaller m_installer;
    UpdateCheckResult m_result;
    // Callback names in the order they fired, which lets tests check that verification comes
    // before launch and launch before exit.
    QStringList m_events;
    qint64 m_lastReceived = 0;
    qint64 m_lastTotal = 0;

    // Lists subdirectory names only, so a staging directory counts even when it holds files.
    QStringList stages() const { return QDir(m_stages).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    // Each callback records its name. Passing beforeLaunch replaces only that step, as
    // vpnStillRunning does to make it fail.
    WindowsUpdate::Callbacks callbacks(WindowsUpdate::AsyncAction beforeLaunch = {})
    {
        WindowsUpdate::Callbacks callbacks;
        callbacks.onVerified = [this] { m_events << u"verified"_s; };
        callbacks.beforeLaunch = beforeLaunch ? beforeLaunch : [this] {
            m_events << u"beforeLaunch"_s;
            return nothing();
        };
        callbacks.exitApp = [this] {
            m_events << u"exit"_s;
            return nothing();
        };
        // Keeps only the latest report: goodUpdate expects both values to equal the installer size
        // at the end, and no_length expects a total of -1.
        callbacks.onProgress = [this](qint64 received, qint64 total) {
            m_lastReceived = received;
            m_lastTotal = total;
        };
        return callbacks;
    }

    // With a key, the signature file must also verify: missingSignature fails with the service's
    // key when the .sha256.sig file is absent.
    WindowsUpdate::Config config(std::optional<QByteArray> key = std::nullopt) const
    {
        return {m_service->baseUrl(), m_service->caCertificates(), key};
    }

    QByteArray serviceKey() const
    {
        QFile file(m_service->releaseKeyPath());
        // A file that cannot be opened yields an empty key, which downloadFaults then rejects
        // through its 32-byte check.
        return file.open(QIODevice::ReadOnly) ? WindowsUpdate::Config::parseReleaseKey(file.readAll()) : QByteArray();
    }

    // The outcome once the install ended; nothing when it did not end in time.
    std::optional<Outcome> install(WindowsUpdate &update, const UpdateCheckResult &result,
                                   WindowsUpdate::Callbacks callbacks)
    {
        auto outcome = std::make_shared<Outcome>();
        runInstall(update, result, std::move(callbacks), outcome);
        // Up to 60 seconds of event-loop time, longer than the check's wait because the download
        // and launch run too.
        if (!QTest::qWaitFor([&] { return outcome->done; }, 60'000))
            return std::nullopt;
        return *outcome;
    }

    // The system's installer was given the install helper and the verified package in the staging
    // directory, which was its working directory, it succeeded, and then the application was
    // asked to end.
    void verifyStarted()
    {
        QFile report(m_report);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(report.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(stages().size(), 1);
        const QString stage = QDir(m_stages).filePath(stages().constFirst());
        const QString staged = QDir(stage).filePath(m_result.info.url.section(u'/', -1));
        QCOMPARE(lines, m_profile.arguments(staged, QCoreApplication::applicationPid()) + QStringList{u"cwd "_s + stage});
        // The first argument is the install helper's fixed path, and the package name ties the
        // staged file to release 1.0.12.
        QCOMPARE(lines.constFirst(), u"/usr/libexec/tovra/tovra-install-update"_s);
        QVERIFY(staged.endsWith(u"/tovra-vpn_1.0.12_amd64.deb"_s));
        QCOMPARE(m_events, (QStringList{u"verified"_s, u"beforeLaunch"_s, u"exit"_s}));
        // The staging directory stays, with the verified file in it.
        QCOMPARE(QFileInfo(staged).size(), m_installer.size);
    }

    // Checks the exact failure text, that no staging directory remains, that exit was never asked
    // for, and that no report shows the installer ran.
    void verifyNothingLeft(const Outcome &outcome, const QString &failure)
    {
        QCOMPARE(outcome.failure, std::optional<QString>(failure));
        QCOMPARE(stages(), QStringList());
        QVERIFY(!m_events.contains(u"exit"_s));
        QVERIFY(!QFile::exists(m_report));
    }

    // Restores the state between two runs in one test, including the exit-code file, so a retry is
    // not given the earlier run's exit code.
    void resetRun()
    {
        m_events.clear();
        m_lastReceived = m_lastTotal = 0;
        QFile::remove(m_report);
        // The staging directories are removed with their contents, since a failed retry must find
        // none.
        QFile::remove(standin::exitCodePath(m_work.path()));
        for (const QString &stage : stages())
            QDir(QDir(m_stages).filePath(stage)).removeRecursively();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        m_stages = m_work.filePath(u"stages"_s);
        m_report = standin::reportPath(m_work.path());
        m_profile = standin::profile(m_work.path());
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));

        const auto published = m_service->publishRelease(
            {.latest = u"1.0.12"_s, .minSupported = u"1.0.0"_s, .installer = standin::package(600 * 1024)});
        // The published installers are keyed by platform, and the profile's platform must be among
        // them.
        QVERIFY(published.contains(m_profile.platform));
        m_installer = published.value(m_profile.platform);

        // The result exactly as the version check produces it from the service's record.
        ApiClient client({m_service->baseUrl(), m_service->caCertificates()});
        ApiService api(client);
        PreferencesStore preferences(m_work.filePath(u"preferences.ini"_s));
        UpdateService service(api, preferences, u"1.0.11+11"_s, m_profile.platform);
        auto result = std::make_shared<std::optional<UpdateCheckResult>>();
        auto done = std::make_shared<bool>(false);
        runCheck(service, result, done);
        QTRY_VERIFY_WITH_TIMEOUT(*done, 30'000);
        QVERIFY(result->has_value());
        // Every test installs this same result, so all of them use the service's URL and checksum
        // as the check produced them.
        m_result = **result;
    }

    void init()
    {
        QVERIFY(m_service->reset());
        // Any download fault left by a previous test is cleared as well as the service state.
        QVERIFY(m_service->setUpdateFault(u"none"_s));
        resetRun();
        // The path is copied into the handler, so the channel does not depend on this object's
        // member.
        const QString stages = m_stages;
        m_host = std::make_unique<MethodChannel>(QString::fromLatin1(kUpdateDirectoryChannel));
        // The handler answers each request for a directory with a newly created staging directory
        // under m_stages.
        installUpdateDirectoryChannel(*m_host, [stages] { return createStageDirectoryIn(stages); });
    }

    // Drops the host, so the next init or hostGivesNoDirectory can register its own on the same
    // channel name.
    void cleanup() { m_host.reset(); }

    void goodUpdate()
    {
        WindowsUpdate update(config(), m_profile);
        const auto outcome = install(update, m_result, callbacks());
        QVERIFY(outcome);
        QCOMPARE(outcome->failure, std::optional<QString>());
        verifyStarted();
        QCOMPARE(m_lastReceived, m_installer.size);
        QCOMPARE(m_lastTotal, m_installer.size);
        // Once started, the update is over for this process: nothing runs a second time.
        QVERIFY(update.isInstalling());
        // A second install on the same object is refused with kUnavailable and never reaches the
        // network or the installer again.
        QCOMPARE(install(update, m_result, callbacks())->failure, std::optional<QString>(kUnavailable));
    }

    // Each way the download can go wrong, and the two shapes that must still succeed.
    void downloadFaults_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("silenceMs");   // 0: the real limit
        QTest::addColumn<int>("transferMs");  // 0: the real limit
        QTest::addColumn<qint64>("maxBytes"); // 0: the real limit
        QTest::addColumn<int>("key");         // 0: none, 1: the service's, 2: unusable
        QTest::addColumn<QString>("failure"); // empty: succeeds
        QTest::newRow("redirect not followed") << u"redirect"_s << 0 << 0 << qint64(0) << 0 << kResource;
        QTest::newRow("html page") << u"html"_s << 0 << 0 << qint64(0) << 0 << kResource;
        QTest::newRow("no declared length") << u"no_length"_s << 0 << 0 << qint64(0) << 0 << u""_s;
        // Without a declared length the size is only known while reading: the 600 KiB body passes
        // the 256 KiB limit mid-download.
        QTest::newRow("no declared length, too much") << u"no_length"_s << 0 << 0 << qint64(256 * 1024) << 0 << kOverLimit;
        // A body shorter than its declared length is not reported as a size error but ends as a
        // checksum mismatch.
        QTest::newRow("body short of its length") << u"wrong_length"_s << 0 << 0 << qint64(0) << 0 << kMismatch;
        QTest::newRow("wrong checksum") << u"wrong_checksum"_s << 0 << 0 << qint64(0) << 0 << kMismatch;
        QTest::newRow("declared above 160 MiB") << u"oversize"_s << 0 << 0 << qint64(0) << 0 << u"Invalid installer size"_s;
        // The declared 614400 bytes exceed a 1024-byte limit, so the size is refused before the
        // body is read.
        QTest::newRow("declared above the limit") << u"none"_s << 0 << 0 << qint64(1024) << 0 << u"Invalid installer size"_s;
        // The body stops arriving, and 600 ms of silence ends the download.
        QTest::newRow("stalled body") << u"stalled"_s << 600 << 0 << qint64(0) << 0 << u"Timed out waiting for the update server"_s;
        // Pieces keep coming, but a 300 ms transfer limit runs out, and that is reported with the
        // same text as exceeding the size.
        QTest::newRow("slow pieces past the time limit") << u"slow"_s << 0 << 300 << qint64(0) << 0 << kOverLimit;
        QTest::newRow("signed") << u"none"_s << 0 << 0 << qint64(0) << 1 << u""_s;
        QTest::newRow("bad signature") << u"bad_signature"_s << 0 << 0 << qint64(0) << 1 << kMismatch;
        // An empty key cannot verify any signature, so even a well-behaved service fails.
        QTest::newRow("unusable release key") << u"none"_s << 0 << 0 << qint64(0) << 2 << kMismatch;
        // The same slow pieces succeed under the real limits, which shows the slowness itself is
        // tolerated.
        QTest::newRow("slow pieces in time") << u"slow"_s << 0 << 0 << qint64(0) << 0 << u""_s;
    }
    void downloadFaults()
    {
        QFETCH(QString, mode);
        QFETCH(int, silenceMs);
        QFETCH(int, transferMs);
        QFETCH(qint64, maxBytes);
        QFETCH(int, key);
        QFETCH(QString, failure);

        // Starts from the real limits and overrides only the columns that are not zero.
        WindowsUpdateLimits limits;
        if (silenceMs)
            limits.silenceTimeout = std::chrono::milliseconds(silenceMs);
        if (transferMs)
            limits.transferTimeout = std::chrono::milliseconds(transferMs);
        if (maxBytes)
            limits.installerMaxBytes = maxBytes;
        std::optional<QByteArray> releaseKey;
        if (key == 1)
            releaseKey = serviceKey();
        else if (key == 2)
            releaseKey = QByteArray();
        // The service's key must parse to 32 bytes. Only the unusable-key row may pass another
        // size, and it passes an empty key.
        QVERIFY(!releaseKey || key == 2 || releaseKey->size() == 32);
        QVERIFY(m_service->setUpdateFault(mode, 20));
        WindowsUpdate update(config(releaseKey), m_profile, limits);

        const auto outcome = install(update, m_result, callbacks());
        QVERIFY2(outcome, "the install never ended");
        if (failure.isEmpty()) {
            QCOMPARE(outcome->failure, std::optional<QString>());
            verifyStarted();
            // A missing Content-Length is reported as a total of -1, and any other mode reports
            // the installer size.
            QCOMPARE(m_lastTotal, mode == u"no_length" ? qint64(-1) : m_installer.size);
            return;
        }
        verifyNothingLeft(*outcome, failure);
        // After a failure the object is no longer installing, unlike after a launch in goodUpdate.
        QVERIFY(!update.isInstalling());
        // A redirect is never followed, not even to the same host.
        for (const DevService::Request &request : m_service->requests())
            QVERIFY2(!request.path.startsWith(u"/downloads/mirror/"), qPrintable(request.path));

        // Pressing again starts from the beginning and, with the service behaving, succeeds.
        QVERIFY(m_service->setUpdateFault(u"none"_s));
        if (key == 2)
            return; // with an unusable key nothing can ever succeed
        // The limit equals the installer size exactly, and the retry succeeds, so a body exactly
        // at the limit is accepted.
        WindowsUpdate again(config(releaseKey), m_profile, WindowsUpdateLimits{.installerMaxBytes = m_installer.size});
        const auto second = install(again, m_result, callbacks());
        QVERIFY(second);
        QCOMPARE(second->failure, std::optional<QString>());
        verifyStarted();
    }

    // Each release request refuses redirects by itself, so a network access manager that follows
    // them (Qt's default) still hands the 302 to the caller and never reaches the mirror.
    void releaseRequestsNeverFollowRedirects()
    {
        QVERIFY(m_service->setUpdateFault(u"redirect"_s));
        QNetworkAccessManager following;
        // This policy follows redirects, so the refusal tested here has to come from ReleaseFetch
        // itself.
        following.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        std::optional<int> status;
        bool finished = false;
        // The coroutine takes everything as parameters, not captures, so it lives in the coroutine
        // frame. A capturing lambda coroutine would refer to a lambda object that is destroyed
        // right after the call.
        [](QNetworkAccessManager &network, QUrl url, QList<QSslCertificate> ca, std::optional<int> *status,
           bool *finished) -> QCoro::Task<> {
            try {
                co_await ReleaseFetch::get(
                    network, url, ca, {5s, 5s, 5s},
                    [status](const ReleaseFetch::Head &head) -> std::optional<QString> {
                        *status = head.status;
                        // Returning nothing accepts the head, so the 302 status recorded just
                        // before is the only thing being checked.
                        return std::nullopt;
                    },
                    [](const QByteArray &) -> std::optional<QString> { return std::nullopt; });
            } catch (const UpdateFailure &) {
            }
            *finished = true;
        }(following, QUrl(m_result.info.url), m_service->caCertificates(), &status, &finished);
        // The coroutine swallows UpdateFailure, so finished turns true both on refusal and on
        // success.
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20'000);
        QVERIFY(m_service->setUpdateFault(u"none"_s));
        // The caller saw the 302 itself, and the loop below shows no request reached the mirror
        // path.
        QCOMPARE(status, std::optional<int>(302));
        for (const DevService::Request &request : m_service->requests())
            QVERIFY2(!request.path.startsWith(u"/downloads/mirror/"), qPrintable(request.path));
    }

    // What the checksum file may hold: 64 hexadecimal digits with white space around, 128 bytes at
    // most, ASCII only.
    void checksumFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        // The hexadecimal SHA-256 of the published installer, 64 characters that each row pads,
        // trims or cuts.
        const QByteArray digest = m_installer.sha256;
        QTest::newRow("upper case with a newline") << digest.toUpper() + '\n' << QByteArray("text/plain") << 200 << u""_s;
        // 64 digits plus 64 blanks is exactly 128 bytes, and a missing content type is accepted.
        QTest::newRow("128 bytes with blanks") << digest + QByteArray(64, ' ') << QByteArray() << 200 << u""_s;
        // One more blank makes 129 bytes, which is refused even though the digest itself is right.
        QTest::newRow("129 bytes") << digest + QByteArray(65, ' ') << QByteArray("text/plain") << 200 << kInvalidChecksum;
        QTest::newRow("63 digits") << digest.left(63) + '\n' << QByteArray("text/plain") << 200 << kInvalidChecksum;
        // Two non-ASCII bytes plus 62 digits still total 64 bytes, yet the body is refused.
        QTest::newRow("non-ASCII") << QByteArray("\xc3\xa9") + digest.left(62) << QByteArray("text/plain") << 200 << kInvalidChecksum;
        // A digest followed by a file name, as sha256sum writes it, is refused.
        QTest::newRow("sha256sum line") << digest + "  tovra-vpn_1.0.12_amd64.deb\n" << QByteArray("text/plain") << 200 << kInvalidChecksum;
        QTest::newRow("not published") << QByteArray("{}") << QByteArray("application/json") << 404 << kResource;
        // A valid digest sent as an HTML page is refused because of its type, with the resource
        // text rather than the checksum text.
        QTest::newRow("html page") << digest << QByteArray("text/html; charset=utf-8") << 200 << kResource;
    }
    void checksumFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        QFETCH(QString, failure);
        // The checksum lives next to the installer, at the installer path plus ".sha256".
        QVERIFY(m_service->addFault({.path = QUrl(m_result.info.url).path() + u".sha256"_s, .status = status,
                                     .body = body, .contentType = contentType}));
        WindowsUpdate update(config(), m_profile);
        const auto outcome = install(update, m_result, callbacks());
        QVERIFY(outcome);
        if (failure.isEmpty()) {
            QCOMPARE(outcome->failure, std::optional<QString>());
            verifyStarted();
            return;
        }
        verifyNothingLeft(*outcome, failure);
        // Refused before the host was asked for a directory or the installer was requested.
        QCOMPARE(m_service->requestCount(u"GET"_s, QUrl(m_result.info.url).path()), 0);
    }

    void emptyInstallerRefused()
    {
        // A 200 response with an empty body is refused as an invalid size, not as a checksum
        // mismatch.
        QVERIFY(m_service->addFault({.path = QUrl(m_result.info.url).path(), .status = 200, .body = QByteArray(),
                                     .contentType = "application/octet-stream"}));
        WindowsUpdate update(config(), m_profile);
        const auto outcome = install(update, m_result, callbacks());
        QVERIFY(outcome);
        verifyNothingLeft(*outcome, u"Invalid installer size"_s);
    }

    void missingSignature()
    {
        // Only the signature file is missing, while the checksum and the installer are served
        // normally.
        QVERIFY(m_service->addFault({.path = QUrl(m_result.info.url).path() + u".sha256.sig"_s, .status = 404}));
        WindowsUpdate update(config(serviceKey()), m_profile);
        const auto outcome = install(update, m_result, callbacks());
        QVERIFY(outcome);
        verifyNothingLeft(*outcome, kMismatch);
    }

    void noAcceptableAddress()
    {
        UpdateCheckResult result = m_result;
        // A query string makes the address unacceptable, and it is refused before any request is
        // sent.
        result.info.url += u"?mirror=1"_s;
        WindowsUpdate update(config(), m_profile);
        const auto outcome = install(update, result, callbacks());
        QVERIFY(outcome);
        verifyNothingLeft(*outcome, kUnavailable);
        QVERIFY(m_service->requests().isEmpty());
    }

    void secondInstallWhileOneRuns()
    {
        // Slow pieces keep the first install running long enough for the second call to arrive
        // while it is in flight.
        QVERIFY(m_service->setUpdateFault(u"slow"_s, 20));
        WindowsUpdate update(config(), m_profile);
        auto first = std::make_shared<Outcome>();
        runInstall(update, m_result, callbacks(), first);
        // runInstall runs until the install's first suspension, so the object already reports
        // installing when it returns.
        QVERIFY(update.isInstalling());
        const auto second = install(update, m_result, callbacks());
        QVERIFY(second);
        // The second call is refused at once, and the first one still finishes and launches
        // normally.
        QCOMPARE(second->failure, std::optional<QString>(kUnavailable));
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 60'000);
        QCOMPARE(first->failure, std::optional<QString>());
        verifyStarted();
    }

    void hostGivesNoDirectory_data()
    {
        QTest::addColumn<bool>("handler");
        QTest::newRow("host error") << true;
        QTest::newRow("no host on the channel") << false;
    }
    void hostGivesNoDirectory()
    {
        QFETCH(bool, handler);
        m_host.reset();
        MethodChannel host{QString::fromLatin1(kUpdateDirectoryChannel)};
        // A handler returning an empty path counts as a host error. Without a handler, the channel
        // has no host at all, and both cases give the same failure.
        if (handler)
            installUpdateDirectoryChannel(host, [] { return QString(); });
        WindowsUpdate update(config(), m_profile);
        const auto outcome = install(update, m_result, callbacks());
        QVERIFY(outcome);
        verifyNothingLeft(*outcome, kNoDirectory);
        // The installer was never requested, because the directory is obtained before the
        // download.
        QCOMPARE(m_service->requestCount(u"GET"_s, QUrl(m_result.info.url).path()), 0);
    }

    // The administrator does not agree, the helper refuses the package, or there is no installer:
    // the client stays, nothing is left, and pressing again starts afresh.
    void installationFails_data()
    {
        QTest::addColumn<QString>("exitCode"); // empty: the installer program does not exist
        QTest::addColumn<QString>("failure");
        // The exit code is written to the file the installer program reads. Status 126 and status
        // 3 both appear in the text as "status N".
        QTest::newRow("authentication dismissed") << u"126"_s << u"The package was not installed (status 126)"_s;
        QTest::newRow("helper refused the file") << u"3"_s << u"The package was not installed (status 3)"_s;
        QTest::newRow("no installer program") << QString() << u"The installer could not be started"_s;
    }
    void installationFails()
    {
        QFETCH(QString, exitCode);
        QFETCH(QString, failure);
        InstallerProfile profile = m_profile;
        if (exitCode.isEmpty()) {
            // A launcher path that does not exist, so the installer cannot be started and no
            // report is written.
            profile.launcher = m_work.filePath(u"no-such-pkexec"_s);
        } else {
            QFile code(standin::exitCodePath(m_work.path()));
            QVERIFY(code.open(QIODevice::WriteOnly));
            code.write(exitCode.toLatin1());
        }
        WindowsUpdate update(config(), profile);
        const auto outcome = install(update, m_result, callbacks());
        QVERIFY(outcome);
        QCOMPARE(outcome->failure, std::optional<QString>(failure));
        QCOMPARE(stages(), QStringList());
        // Launch was attempted, but exit was never asked for, so the client keeps running.
        QCOMPARE(m_events, (QStringList{u"verified"_s, u"beforeLaunch"_s}));
        QVERIFY(!update.isInstalling());
        QCOMPARE(QFile::exists(m_report), !exitCode.isEmpty());

        resetRun();
        // A new object with the unchanged profile, after resetRun removed the exit-code file,
        // succeeds from the start.
        WindowsUpdate again(config(), m_profile);
        QCOMPARE(install(again, m_result, callbacks())->failure, std::optional<QString>());
        verifyStarted();
    }

    // The VPN does not stop: the verified installer is not started and its directory goes.
    void vpnStillRunning()
    {
        WindowsUpdate update(config(), m_profile);
        // The replacement records its name like the default, then fails with the text the test
        // expects back.
        const WindowsUpdate::AsyncAction refuse = [this] {
            m_events << u"beforeLaunch"_s;
            return failWith(u"The VPN is still running"_s);
        };
        const auto outcome = install(update, m_result, callbacks(refuse));
        QVERIFY(outcome);
        verifyNothingLeft(*outcome, u"The VPN is still running"_s);
        // The package was verified, but the failure in beforeLaunch stopped the run before the
        // installer started or exit was asked for.
        QCOMPARE(m_events, (QStringList{u"verified"_s, u"beforeLaunch"_s}));
        QVERIFY(!update.isInstalling());
    }
};

QTEST_GUILESS_MAIN(TestWindowsUpdate)
#include "tst_windows_update.moc"
