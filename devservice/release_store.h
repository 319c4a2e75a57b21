#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// One published client release of a platform.
struct DevRelease
{
    QString platform;     // "windows", "linux"
    QString latest;
    QString minSupported;
    QString notes;
    QString url;          // empty: the service's own download address for the installer
    QString fileName;     // TovraVPN-Setup-<latest>.exe / tovra-vpn_<latest>_amd64.deb
    QByteArray sha256;    // lower-case hexadecimal digits of the installer
    qint64 size = 0;
};

// The releases of the development service with their installer files and the key that signs
// their checksum files, all kept in the data directory: releases.json and the installers under
// releases/<platform>/, the secret key in update-signing.key (owner only), and its public half,
// in hexadecimal, in update-key.pub beside ca.pem, for the client's TOVRA_UPDATE_KEY.
class ReleaseStore
{
public:
    struct Publication
    {
        QString platform;
        QString latest;
        QString minSupported;
        QString notes;
        QString url;
        // The installer: these bytes, or `generatedSize` bytes of noise, or a stand-in script.
        std::optional<QByteArray> installerBytes;
        std::optional<qint64> generatedSize;
    };

    // Loads the releases (the seed when there are none yet) and the signing key (made on first use).
    bool open(const QString &dataDir, const QString &seedPath, QString *error);

    const DevRelease *release(const QString &platform) const;
    QString installerPath(const DevRelease &release) const;
    // Replaces the platform's release and its installer; the old installer file goes.
    bool publish(const Publication &publication, QString *error);

    // The detached Ed25519 signature of `message` under the signing key.
    QByteArray sign(const QByteArray &message) const;
    QString publicKeyPath() const;

    static QString installerFileName(const QString &platform, const QString &version);

private:
    bool loadKey(QString *error);
    bool save(QString *error) const;

    QString m_dir;
    QHash<QString, DevRelease> m_releases;
    QByteArray m_secretKey;
};
