/*
 * Downloads, verifies and starts a new release's installer, then ends the application. `install`
 * accepts only the address `installerUri` rebuilds from the API host and refuses a second run
 * while `m_installing` is set. `runInstall` fetches the checksum and optional signature, asks the
 * host for a stage directory, streams the installer into it through `download`, runs the caller's
 * hooks and then `launch`. The `stage` and `started` out-parameters let `install` tell whether to
 * remove the stage and clear the flag when a step throws.
 */
#include "windows_update.h"

#include "core/log_categories.h"
#include "api_client.h"
#include "core/method_channel.h"
#include "core/update_directory_channel_name.h"
#include "release_fetch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QCoroProcess>
#include <QRegularExpression>

#include <sodium.h>

#ifndef TOVRA_UPDATE_KEY_DEFAULT
#error "TOVRA_UPDATE_KEY_DEFAULT comes from the TOVRA_UPDATE_KEY build setting"
#endif

namespace {

// Diagnostic texts for `UpdateFailure`; `kMismatch` covers a bad signature, a wrong length and a
// wrong digest alike.
const QString kUnavailable = QStringLiteral("Windows update unavailable");
const QString kNoDirectory = QStringLiteral("Protected update directory unavailable");
const QString kResourceUnavailable = QStringLiteral("Update resource unavailable");
const QString kInvalidChecksum = QStringLiteral("Invalid checksum");
const QString kInvalidSize = QStringLiteral("Invalid installer size");
const QString kOverLimit = QStringLiteral("Installer exceeded its download limit");
const QString kMismatch = QStringLiteral("Installer did not match its release checksum");

// The signature file holds the 64 bytes of one detached signature and nothing else.
constexpr qint64 kSignatureBytes = crypto_sign_BYTES;

// Three dot-separated numbers without leading zeros: "1.0.11" matches, while "1.01.0" and
// "1.0.11+11" do not.
bool isPlainVersion(const QString &version)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)")));
    return pattern.match(version).hasMatch();
}

// The published checksum: ASCII, 64 hexadecimal digits with optional white space around.
QString parseChecksum(const QByteArray &body)
{
    // Bytes above 127 are refused before the Latin-1 conversion, so no non-ASCII byte can turn
    // into a letter that trims or matches.
    for (const char byte : body) {
        if (static_cast<unsigned char>(byte) > 127)
            throw UpdateFailure(kInvalidChecksum);
    }
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9]{64}")));
    const QString text = QString::fromLatin1(body).trimmed();
    if (!pattern.match(text).hasMatch())
        throw UpdateFailure(kInvalidChecksum);
    // Lowercased, because `download` compares it by exact string equality with the file's digest.
    return text.toLower();
}

// Only the path grows, so host, port and query stay: "/downloads/a" becomes "/downloads/a.sha256",
// and the signature then sits at "/downloads/a.sha256.sig".
QUrl withPathSuffix(QUrl url, const QString &suffix)
{
    url.setPath(url.path() + suffix);
    return url;
}

// Asks the host for a fresh protected directory; its own error, when it sends one, is the failure.
QString createStage()
{
    const MethodChannel channel(QString::fromLatin1(kUpdateDirectoryChannel));
    const MethodResult reply = channel.invokeMethod(QStringLiteral("createStage"));
    // A reply that is neither an error nor a success yields an empty path below and so also fails
    // with `kNoDirectory`.
    if (reply.isError())
        throw UpdateFailure(reply.message.isEmpty() ? kNoDirectory : reply.message);
    const QString path = reply.isSuccess() ? reply.value.toString() : QString();
    if (path.isEmpty())
        throw UpdateFailure(kNoDirectory);
    return path;
}

} // namespace

WindowsUpdate::Config WindowsUpdate::Config::fromEnvironment()
{
    // The built-in key is parsed first and the environment file, when named, replaces it; an empty
    // build setting leaves `releaseKey` unset, so no signature is checked.
    const ApiClient::Config api = ApiClient::Config::fromEnvironment();
    Config config{api.baseUrl, api.extraCaCertificates, std::nullopt};
    const QByteArray built(TOVRA_UPDATE_KEY_DEFAULT);
    if (!built.isEmpty())
        config.releaseKey = parseReleaseKey(built);
    const QString keyFile = qEnvironmentVariable("TOVRA_UPDATE_KEY");
    if (!keyFile.isEmpty()) {
        QFile file(keyFile);
        // A key that was asked for but cannot be read refuses every update rather than none.
        config.releaseKey = file.open(QIODevice::ReadOnly) ? parseReleaseKey(file.read(256)) : QByteArray();
        if (config.releaseKey->isEmpty())
            qCWarning(lcUpdate) << "TOVRA_UPDATE_KEY names no usable release key; updates are refused:" << keyFile;
    }
    return config;
}

QByteArray WindowsUpdate::Config::parseReleaseKey(const QByteArray &text)
{
    // `crypto_sign_PUBLICKEYBYTES` is 32, so exactly 64 hexadecimal digits are needed, giving 32
    // bytes.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9]{%1}").arg(2 * crypto_sign_PUBLICKEYBYTES)));
    const QString trimmed = QString::fromLatin1(text).trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return {};
    return QByteArray::fromHex(trimmed.toLatin1());
}

WindowsUpdate::WindowsUpdate(Config config, InstallerProfile profile, WindowsUpdateLimits limits)
    : m_config(std::move(config)), m_profile(std::move(profile)), m_limits(limits)
{
}

std::optional<QUrl> WindowsUpdate::installerUri(const UpdateCheckResult &result, const QUrl &apiBase,
                                                const InstallerProfile &profile)
{
    const QString latest = result.info.latest;
    // The running build number is dropped first: with latest "1.0.11" and current "1.0.11+11",
    // current becomes "1.0.11", `compareSemver` returns 0, and no address is offered.
    const QString current = UpdateService::versionWithoutBuild(result.currentVersion);
    if (result.info.platform != profile.platform || !isPlainVersion(latest) || !isPlainVersion(current)
        || compareSemver(latest, current) <= 0 || apiBase.host().isEmpty())
        return std::nullopt;
    // The address is built from the API host and the profile, never taken from the record; the
    // record's url only has to equal it.
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(apiBase.host());
    // The development service listens on a port of its own; production uses the default one.
    address.setPort(apiBase.port());
    address.setPath(profile.downloadPath(latest));
    // Any textual difference, such as scheme, case or an explicit default port, refuses the
    // record.
    if (result.info.url != address.toString())
        return std::nullopt;
    return address;
}

std::optional<QUrl> WindowsUpdate::installerUri(const UpdateCheckResult &result) const
{
    return installerUri(result, m_config.apiBase, m_profile);
}

QCoro::Task<> WindowsUpdate::install(UpdateCheckResult result, Callbacks callbacks)
{
    const std::optional<QUrl> installer = installerUri(result);
    // A second call while one runs, or a record without an accepted address, fails before any
    // state changes.
    if (!installer || m_installing)
        throw UpdateFailure(kUnavailable);
    m_installing = true;
    QString stage;
    bool started = false;
    try {
        co_await runInstall(*installer, std::move(callbacks), &stage, &started);
    } catch (...) {
        // Once the installer has started, the flag stays set and the stage stays, since the
        // installer was started with the stage as its working directory.
        if (!started) {
            m_installing = false;
            if (!stage.isEmpty())
                QDir(stage).removeRecursively(); // a failure to remove changes nothing
        }
        throw;
    }
}

QCoro::Task<> WindowsUpdate::runInstall(QUrl installer, Callbacks callbacks, QString *stage, bool *started)
{
    // Closed on every way out of here, which drops any open connection. Later, not now: this may
    // run inside a signal of one of its replies.
    std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> network(
        new QNetworkAccessManager, [](QNetworkAccessManager *manager) { manager->deleteLater(); });
    // The manager itself does not follow redirects.
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const ReleaseFetch::Limits limits{m_limits.connectTimeout, m_limits.headersTimeout,
                                      m_limits.silenceTimeout};

    const QUrl checksumUrl = withPathSuffix(installer, QStringLiteral(".sha256"));
    // The checksum comes before the stage is created, so a failure here leaves nothing to remove.
    const QByteArray checksumFile = co_await ReleaseFetch::getSmall(
        *network, checksumUrl, m_config.extraCaCertificates, limits, m_limits.checksumMaxBytes,
        kResourceUnavailable, kInvalidChecksum);
    const QString checksum = parseChecksum(checksumFile);
    // The signature covers the raw checksum file as downloaded, not the trimmed text.
    if (m_config.releaseKey)
        co_await verifySignature(*network, withPathSuffix(checksumUrl, QStringLiteral(".sig")), checksumFile);

    *stage = createStage();
    // The file keeps the last path segment of the installer address as its name.
    const QString file = QDir(*stage).filePath(installer.fileName());
    co_await download(*network, installer, file, checksum, callbacks);
    if (callbacks.onVerified)
        callbacks.onVerified();

    // If stopping the VPN fails, `started` is still false, so `install` removes the stage and
    // clears the flag.
    co_await callbacks.beforeLaunch();
    co_await launch(file, *stage);
    *started = true;
    // Connections are closed before `exitApp` is awaited.
    network.reset();
    co_await callbacks.exitApp();
}

QCoro::Task<> WindowsUpdate::verifySignature(QNetworkAccessManager &network, QUrl address,
                                             QByteArray checksumFile)
{
    const ReleaseFetch::Limits limits{m_limits.connectTimeout, m_limits.headersTimeout,
                                      m_limits.silenceTimeout};
    // A missing, oversized or wrong signature all mean the release cannot be trusted.
    const QByteArray signature = co_await ReleaseFetch::getSmall(
        network, address, m_config.extraCaCertificates, limits, kSignatureBytes, kMismatch, kMismatch);
    // `runInstall` calls this only when `releaseKey` holds a value.
    const QByteArray &key = *m_config.releaseKey;
    // Each failing condition yields the same `kMismatch`, including an empty key from an
    // unreadable key file.
    if (sodium_init() < 0 || signature.size() != kSignatureBytes || key.size() != crypto_sign_PUBLICKEYBYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(checksumFile.constData()),
                                       quint64(checksumFile.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData()))
            != 0)
        throw UpdateFailure(kMismatch);
}

QCoro::Task<> WindowsUpdate::download(QNetworkAccessManager &network, QUrl address, QString path,
                                      QString checksum, Callbacks callbacks)
{
    const ReleaseFetch::Limits limits{m_limits.connectTimeout, m_limits.headersTimeout,
                                      m_limits.silenceTimeout};
    const qint64 maxBytes = m_limits.installerMaxBytes;
    const qint64 transferMs = m_limits.transferTimeout.count();

    QFile file(path);
    QElapsedTimer stopwatch;
    std::optional<qint64> declared;
    qint64 total = 0;

    // Runs once the headers arrive. A declared length of zero or below, or one above the limit, is
    // refused, while a missing length is allowed. The transfer clock starts here, and the file is
    // created only for an accepted response.
    ReleaseFetch::HeadCheck onHead = [&](const ReleaseFetch::Head &head) -> std::optional<QString> {
        if (const auto refused = ReleaseFetch::refuseUnlessFile(head, kResourceUnavailable))
            return refused;
        if (head.length && (*head.length <= 0 || *head.length > maxBytes))
            return kInvalidSize;
        declared = head.length;
        stopwatch.start();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("Cannot write the installer: ") + file.errorString();
        return std::nullopt;
    };
    ReleaseFetch::PieceSink onPiece = [&](const QByteArray &piece) -> std::optional<QString> {
        // The total grows before the test, so a piece that would cross `maxBytes` fails before it
        // is written.
        total += piece.size();
        if (total > maxBytes || stopwatch.elapsed() > transferMs)
            return kOverLimit;
        if (file.write(piece) != piece.size())
            return QStringLiteral("Cannot write the installer: ") + file.errorString();
        if (callbacks.onProgress)
            callbacks.onProgress(total, declared.value_or(-1));
        return std::nullopt;
    };
    try {
        co_await ReleaseFetch::get(network, address, m_config.extraCaCertificates, limits, onHead, onPiece);
    } catch (...) {
        // The partial file stays on disk; removing the stage in `install` deletes it.
        file.close();
        throw;
    }
    const bool flushed = file.flush();
    file.close();
    // Declared 1000 bytes and received 999 fails here; an empty body fails even without a declared
    // length.
    if (!flushed || total <= 0 || (declared && total != *declared))
        throw UpdateFailure(kMismatch);
    // The digest is taken from the closed file on disk, so the bytes checked are the bytes the
    // installer will run from.
    const QByteArray digest = co_await ReleaseFetch::sha256OfFile(path);
    if (digest.isEmpty() || QString::fromLatin1(digest) != checksum)
        throw UpdateFailure(kMismatch);
}

QCoro::Task<> WindowsUpdate::launch(QString file, QString stage) const
{
    const QString program = m_profile.program(file);
    // The profile builds the program and its arguments from the file path and this process's id.
    const QStringList arguments = m_profile.arguments(file, QCoreApplication::applicationPid());
    if (!m_profile.waitsForInstaller()) {
#ifndef Q_OS_WIN
        // The download is a plain file; only its owner may run it.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
        // In this branch `launch` returns as soon as the detached process starts, and `runInstall`
        // then marks it started.
        if (!QProcess::startDetached(program, arguments, stage))
            throw UpdateFailure(QStringLiteral("The installer could not be started"));
        co_return;
    }
    // The system's installer asks for an administrator and installs the package; the client learns
    // the outcome and stays when it failed or was dismissed. No shell, no search path.
    QProcess installer;
    installer.setProgram(program);
    installer.setArguments(arguments);
    installer.setWorkingDirectory(stage);
    installer.setProcessChannelMode(QProcess::ForwardedChannels);
    installer.setStandardInputFile(QProcess::nullDevice());
    const bool started = co_await qCoro(&installer).start();
    if (!started)
        throw UpdateFailure(QStringLiteral("The installer could not be started"));
    // A timeout of -1 waits for the installer without limit.
    co_await qCoro(&installer).waitForFinished(-1);
    // A crash or a nonzero exit code throws, so `started` stays false and `install` removes the
    // stage and clears the flag.
    if (installer.exitStatus() != QProcess::NormalExit || installer.exitCode() != 0)
        throw UpdateFailure(QStringLiteral("The package was not installed (status %1)").arg(installer.exitCode()));
}
