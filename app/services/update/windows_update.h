#pragma once

#include "installer_profile.h"
#include "update_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

// Why an installer update stopped. The texts are diagnostics in English; the dialog shows one
// localised message for all of them.
class UpdateFailure : public std::runtime_error
{
public:
    explicit UpdateFailure(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The fixed limits of the download; tests shorten them.
struct WindowsUpdateLimits
{
    // From the start of a request until it is on the wire (connecting and opening it).
    std::chrono::milliseconds connectTimeout{20'000};
    // From the request on the wire to the response headers.
    std::chrono::milliseconds headersTimeout{20'000};
    // Longest silence between two pieces of a body (checksum, signature or installer).
    std::chrono::milliseconds silenceTimeout{20'000};
    // From the installer's response headers to its last byte, tested at every piece.
    std::chrono::milliseconds transferTimeout{300'000};
    qint64 checksumMaxBytes = 128;
    qint64 installerMaxBytes = 167'772'160; // 160 MiB
};

// Turns a positive version check into an installed new version: it accepts exactly one
// installer address, reads the release checksum (and, with a release key, its Ed25519
// signature), asks the host for a fresh protected directory, streams the installer into it
// within the limits, verifies its length and SHA-256 from disk, stops the VPN, starts the
// installer unattended (on Linux: hands the package to the system's installer and waits for it)
// and ends the application. Everything before the installer starts, or an installation that the
// client waited for and that failed, is undone: the staging directory is removed and a new
// attempt starts from the beginning.
class WindowsUpdate
{
public:
    struct Config
    {
        QUrl apiBase; // the installer comes from the API host
        QList<QSslCertificate> extraCaCertificates;
        // With a key, the checksum file must carry a valid detached signature; a key of the
        // wrong size refuses every update.
        std::optional<QByteArray> releaseKey;

        // The API base and extra CAs as the API client reads them; the release key from the
        // TOVRA_UPDATE_KEY build setting (hexadecimal), overridden by a file named in the
        // TOVRA_UPDATE_KEY environment variable.
        static Config fromEnvironment();
        // 32 bytes from 64 hexadecimal digits with optional blanks around; else empty (unusable).
        static QByteArray parseReleaseKey(const QByteArray &text);
    };

    using AsyncAction = std::function<QCoro::Task<>()>;
    struct Callbacks
    {
        AsyncAction exitApp;      // ends the application; awaited last
        AsyncAction beforeLaunch; // stops the VPN, or fails
        std::function<void()> onVerified;
        // Bytes of the installer received so far, and the declared size (-1: not declared).
        std::function<void(qint64 received, qint64 total)> onProgress;
    };

    explicit WindowsUpdate(Config config, InstallerProfile profile = InstallerProfile::current(),
                           WindowsUpdateLimits limits = {});

    // The one installer address accepted for this result: the record is for this platform, both
    // versions are plain x.y.z, the new one is higher, and the record's url is exactly
    // https://<API host>/downloads/<platform>/TovraVPN-Setup-<latest><suffix>.
    static std::optional<QUrl> installerUri(const UpdateCheckResult &result, const QUrl &apiBase,
                                            const InstallerProfile &profile);
    std::optional<QUrl> installerUri(const UpdateCheckResult &result) const;

    bool isInstalling() const { return m_installing; }

    // Fails with an UpdateFailure; on success it ends by awaiting exitApp.
    QCoro::Task<> install(UpdateCheckResult result, Callbacks callbacks);

private:
    QCoro::Task<> runInstall(QUrl installer, Callbacks callbacks, QString *stage, bool *started);
    QCoro::Task<> verifySignature(QNetworkAccessManager &network, QUrl address, QByteArray checksumFile);
    QCoro::Task<> download(QNetworkAccessManager &network, QUrl address, QString path, QString checksum,
                           Callbacks callbacks);
    QCoro::Task<> launch(QString file, QString stage) const;

    Config m_config;
    InstallerProfile m_profile;
    WindowsUpdateLimits m_limits;
    // Set from the start of an installation until it fails before the installer was started.
    bool m_installing = false;
};
