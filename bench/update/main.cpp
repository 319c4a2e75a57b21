// The installer download: a 160 MiB installer over loopback HTTPS from a private development
// service, through the client's streamed download and verification, against curl fetching the same
// file from the same service in the same run. Prints the client's resident memory growth during
// the download and both throughputs (medians). Needs TOVRA_SOURCE_DIR and TOVRA_BINARY_DIR
// (scripts/bench/update.sh sets them).

#include "api_client.h"
#include "api_service.h"
#include "core/preferences_store.h"
#include "dev_service.h"
#include "installer_profile.h"
#include "posix/stage_directory.h"
#include "update_directory_channel.h"
#include "update_service.h"
#include "windows_update.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Exactly 160 MiB (167,772,160 bytes); the same size is published, checked against curl's byte
// count and used for every MiB/s figure.
constexpr qint64 kInstallerBytes = 160LL * 1024 * 1024;
// Thrown by beforeLaunch to end each client run once the installer is downloaded and verified; a
// run counts as good only when it ends with this very text.
const QString kStop = u"bench: stop before the installer starts"_s;

// Runs the event loop (sleeping while idle, so the service and the network thread get the CPU)
// until `done` or the time is up.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(50);
    // The loop polls every 50 ms rather than waiting on a signal, so `done` can be any condition;
    // the first check skips the loop when it already holds, and the final call reports whether it
    // held when time ran out.
    if (!done())
        loop.exec();
    return done();
}

double median(QList<double> values)
{
    // Takes the list by value so sorting leaves the caller's list alone. {3, 1, 2} gives 2; {4, 1,
    // 3, 2} gives (2 + 3) / 2 = 2.5. Needs at least one value, which main's run count of at least
    // 1 provides.
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A field of /proc/self/status in kB.
qint64 statusKb(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Lines read like "VmRSS:   12345 kB": the text after the field name is trimmed and its first
    // word parsed, giving 12345; -1 means the file or field is missing.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// Starts the peak resident size ("VmHWM") afresh from the current one.
void resetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    // Without write access to the file the peak is not reset, and growth then compares against the
    // process's earlier peak.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The task is not awaited: main polls `done` through waitFor, and the shared pointers keep the
// result and the flag alive for the coroutine.
QCoro::Task<> runCheck(UpdateService &service, std::shared_ptr<std::optional<UpdateCheckResult>> out,
                       std::shared_ptr<bool> done)
{
    *out = co_await service.check();
    *done = true;
}

QCoro::Task<> stopHere()
{
    // The co_return only makes this a coroutine; the throw always ends it first.
    throw UpdateFailure(kStop);
    co_return;
}

// Handed over as exitApp so that the callback, if called, leaves the bench process running.
QCoro::Task<> nothing()
{
    co_return;
}

struct Run
{
    double downloadMs = 0;  // request to last byte on disk
    double verifiedMs = 0;  // request to length and checksum verified
    qint64 growthKb = 0;    // peak resident size during the run above the size before it
};

QCoro::Task<> runInstall(WindowsUpdate &update, UpdateCheckResult result, WindowsUpdate::Callbacks callbacks,
                         std::shared_ptr<std::optional<QString>> failure, std::shared_ptr<bool> done)
{
    // Only UpdateFailure is caught; its text goes to `failure`, where clientRun expects the kStop
    // text thrown from beforeLaunch.
    try {
        co_await update.install(result, callbacks);
    } catch (const UpdateFailure &error) {
        *failure = error.text();
    }
    *done = true;
}

std::optional<Run> clientRun(const DevService &service, const UpdateCheckResult &result)
{
    WindowsUpdate update({service.baseUrl(), service.caCertificates(), std::nullopt});
    QElapsedTimer clock;
    Run run;
    WindowsUpdate::Callbacks callbacks;
    // Called as bytes arrive; only the call where received equals total, e.g. 167772160 of
    // 167772160, records the download time.
    callbacks.onProgress = [&](qint64 received, qint64 total) {
        if (received == total)
            run.downloadMs = clock.nsecsElapsed() / 1e6;
    };
    callbacks.onVerified = [&] { run.verifiedMs = clock.nsecsElapsed() / 1e6; };
    // Throwing here ends the install after download and verification, before anything is launched.
    callbacks.beforeLaunch = [] { return stopHere(); };
    callbacks.exitApp = [] { return nothing(); };

    auto failure = std::make_shared<std::optional<QString>>();
    auto done = std::make_shared<bool>(false);
    // Resident size is read before the peak is reset, so growth compares the run's peak with the
    // size at its start; the clock starts last so that only the install is timed.
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    clock.start();
    // Not awaited; the coroutine advances while waitFor runs the event loop.
    runInstall(update, result, callbacks, failure, done);
    // Up to ten minutes. Any result other than the kStop failure, including a finish with no
    // failure at all, makes the run fail.
    if (!waitFor([&] { return *done; }, 600'000) || *failure != kStop) {
        std::fprintf(stderr, "client download failed: %s\n", qPrintable(failure->value_or(u"time-out"_s)));
        return std::nullopt;
    }
    // Clamped at 0 so a peak below the starting size never shows as negative growth.
    run.growthKb = qMax<qint64>(0, statusKb("VmHWM:") - before);
    return run;
}

std::optional<double> curlRun(const DevService &service, const UpdateCheckResult &result, const QString &target)
{
    QProcess curl;
    // curl writes the file to `target` and prints total seconds and bytes, e.g. "0.812 167772160";
    // --fail turns HTTP errors into a non-zero exit, and --cacert trusts the service's own CA.
    curl.start(u"curl"_s, {u"--silent"_s, u"--show-error"_s, u"--fail"_s, u"--cacert"_s, service.caPath(),
                           u"--output"_s, target, u"--write-out"_s, u"%{time_total} %{size_download}"_s,
                           result.info.url});
    if (!curl.waitForFinished(600'000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return std::nullopt;
    }
    const QList<QByteArray> figures = curl.readAllStandardOutput().trimmed().split(' ');
    // The file is removed before the figures are checked, so the next run starts without it.
    QFile::remove(target);
    // Any other byte count means curl did not fetch the whole installer, and the run fails.
    if (figures.size() != 2 || figures[1].toLongLong() != kInstallerBytes)
        return std::nullopt;
    // Seconds to milliseconds: 0.812 becomes 812.
    return figures[0].toDouble() * 1000;
}

double mibPerSecond(double ms)
{
    // 160 MiB in 812 ms gives 160 / 0.812, about 197 MiB/s.
    return kInstallerBytes / (1024.0 * 1024.0) / (ms / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Holds the preferences, the stage directories and curl's download; deleted when main returns.
    QTemporaryDir work;
    DevService service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(service.errorString()));
        return 1;
    }
    std::fprintf(stdout, "publishing a %lld-byte installer...\n", kInstallerBytes);
    std::fflush(stdout);
    // The release counts as published only when the returned set names this platform; 1.0.12 is
    // what the check below, made as 1.0.11+11, should find.
    if (!service.publishRelease({.platform = InstallerProfile::current().platform, .latest = u"1.0.12"_s,
                                 .minSupported = u"1.0.0"_s, .installerSize = kInstallerBytes})
             .contains(InstallerProfile::current().platform)) {
        std::fprintf(stderr, "the service did not publish the release\n");
        return 1;
    }

    ApiClient client({service.baseUrl(), service.caCertificates()});
    ApiService api(client);
    PreferencesStore preferences(work.filePath(u"preferences.ini"_s));
    UpdateService check(api, preferences, u"1.0.11+11"_s, InstallerProfile::current().platform);
    auto result = std::make_shared<std::optional<UpdateCheckResult>>();
    auto checked = std::make_shared<bool>(false);
    // Started without awaiting; waitFor runs the event loop for up to 30 s until the coroutine
    // sets `checked`.
    runCheck(check, result, checked);
    if (!waitFor([&] { return *checked; }, 30'000) || !result->has_value()) {
        std::fprintf(stderr, "no update found\n");
        return 1;
    }

    // Stage directories the install asks for through this channel are created under the temporary
    // work directory.
    MethodChannel host(QString::fromLatin1(kUpdateDirectoryChannel));
    const QString stages = work.filePath(u"stages"_s);
    installUpdateDirectoryChannel(host, [stages] { return createStageDirectoryIn(stages); });

    // RUNS from the environment: unset, zero or unparsable gives 0, which ?: turns into 5; a
    // negative value becomes 1 through qMax.
    const int runs = qMax(1, qEnvironmentVariableIntValue("RUNS") ?: 5);
    QList<double> clientMs, verifiedMs, curlMs, growthMb;
    for (int i = 0; i < runs; ++i) {
        // Client and curl alternate within each run, so both meet the service under the same
        // conditions; any failed run ends the bench with 1.
        const std::optional<Run> run = clientRun(service, **result);
        const std::optional<double> floor = curlRun(service, **result, work.filePath(u"curl.bin"_s));
        if (!run || !floor)
            return 1;
        clientMs << run->downloadMs;
        verifiedMs << run->verifiedMs;
        growthMb << run->growthKb / 1024.0;
        curlMs << *floor;
        std::fprintf(stdout, "run %d: client %.0f ms (verified at %.0f ms, +%.1f MiB resident), curl %.0f ms\n",
                     i + 1, run->downloadMs, run->verifiedMs, run->growthKb / 1024.0, *floor);
        std::fflush(stdout);
    }

    // Medians keep one slow run from moving the figures; with 5 runs the third value in sorted
    // order counts.
    const double downloaded = mibPerSecond(median(clientMs));
    const double verified = mibPerSecond(median(verifiedMs));
    const double curl = mibPerSecond(median(curlMs));
    // The "most" figure is the largest growth over all runs; growthMb holds at least one entry.
    std::fprintf(stdout,
                 "\n160 MiB installer over loopback HTTPS, medians of %d runs\n"
                 "client download:            %.0f MiB/s\n"
                 "client download + verify:   %.0f MiB/s\n"
                 "curl:                       %.0f MiB/s\n"
                 "ratio (download / curl):    %.2f (goal >= 0.9)\n"
                 "resident growth, client:    %.1f MiB median, %.1f MiB most (goal <= 8 MB)\n",
                 runs, downloaded, verified, curl, downloaded / curl, median(growthMb),
                 *std::max_element(growthMb.cbegin(), growthMb.cend()));
    return 0;
}
