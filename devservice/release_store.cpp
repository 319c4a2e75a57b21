/*
 * Keeps one release per platform ("windows" or "linux") in memory and in releases.json, writes
 * each installer under releases/<platform>/ while hashing it, and holds the Ed25519 key that signs
 * checksum files. open() must run first: it initialises libsodium, loads or creates the key, then
 * reads the saved state or, when there is none, publishes each seed entry. publish() writes and
 * hashes the installer, drops the platform's previous file, updates the hash and rewrites the
 * state file. sign() relies on the key that open() loaded.
 */
#include "release_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

#include <sodium.h>

namespace {

const QString kStateFile = QStringLiteral("releases.json");
const QString kSecretKeyFile = QStringLiteral("update-signing.key");
const QString kPublicKeyFile = QStringLiteral("update-key.pub");
// Generated installers are written in blocks of this many bytes (1 MiB), the last block cut to
// what remains.
constexpr qint64 kBlockBytes = 1024 * 1024;

// What an installer is when the publisher gives none: a script that installs nothing.
const QByteArray kStandInInstaller =
    "#!/bin/sh\n"
    "# Stand-in installer of the Tovra VPN development service: it installs nothing.\n"
    "echo \"Tovra VPN development installer: $*\"\n";

QJsonObject toJson(const DevRelease &release)
{
    return QJsonObject{{QStringLiteral("platform"), release.platform},
                       {QStringLiteral("latest"), release.latest},
                       {QStringLiteral("min_supported"), release.minSupported},
                       {QStringLiteral("notes"), release.notes},
                       {QStringLiteral("url"), release.url},
                       {QStringLiteral("file"), release.fileName},
                       {QStringLiteral("sha256"), QString::fromLatin1(release.sha256)},
                       {QStringLiteral("size"), release.size}};
}

// Missing keys read as empty strings and a missing size as 0, so a partial record still loads;
// open() then keeps it only when its platform is known.
DevRelease fromJson(const QJsonObject &json)
{
    DevRelease release;
    release.platform = json.value(QLatin1String("platform")).toString();
    release.latest = json.value(QLatin1String("latest")).toString();
    release.minSupported = json.value(QLatin1String("min_supported")).toString();
    release.notes = json.value(QLatin1String("notes")).toString();
    release.url = json.value(QLatin1String("url")).toString();
    release.fileName = json.value(QLatin1String("file")).toString();
    release.sha256 = json.value(QLatin1String("sha256")).toString().toLatin1();
    release.size = json.value(QLatin1String("size")).toInteger();
    return release;
}

bool isPlatform(const QString &platform)
{
    return platform == QLatin1String("windows") || platform == QLatin1String("linux");
}

// A version must not be able to leave the releases folder through the file name.
bool isSafeVersion(const QString &version)
{
    // The version becomes part of the installer's file name and path, so it must be non-empty and
    // at most 64 characters.
    if (version.isEmpty() || version.size() > 64)
        return false;
    for (const QChar c : version) {
        // Only ASCII letters and digits plus '.', '-' and '+' pass, so '/' and '\' never reach the
        // path. Example: "1.4.0-rc1" passes, "1.4/0" fails at '/'.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-')
            && c != QLatin1Char('+'))
            return false;
    }
    // A leading dot is refused, so ".." and "..1" are rejected here even though every character
    // passed the loop.
    return !version.startsWith(QLatin1Char('.'));
}

} // namespace

// Any platform other than "windows" gets the Debian package name; publish() checks the platform
// before calling this. Example: ("linux", "2.0.1") gives a name ending in "_2.0.1_amd64.deb".
QString ReleaseStore::installerFileName(const QString &platform, const QString &version)
{
    // Windows: an Inno Setup installer; Linux: the Debian package.
    if (platform == QLatin1String("windows"))
        return QStringLiteral("TovraVPN-Setup-") + version + QStringLiteral(".exe");
    return QStringLiteral("tovra-vpn_") + version + QStringLiteral("_amd64.deb");
}

bool ReleaseStore::open(const QString &dataDir, const QString &seedPath, QString *error)
{
    m_dir = dataDir;
    // libsodium must be initialised before the key calls in loadKey(); a negative result means it
    // cannot be used.
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium cannot be initialised");
        return false;
    }
    if (!loadKey(error))
        return false;

    // An existing releases.json wins over the seed. Entries with an unknown platform are skipped,
    // and a file that does not parse as an object yields no releases while open() still returns
    // true.
    QFile state(QDir(m_dir).filePath(kStateFile));
    if (state.open(QIODevice::ReadOnly)) {
        const QJsonArray list = QJsonDocument::fromJson(state.readAll()).object().value(QLatin1String("releases")).toArray();
        for (const QJsonValue &value : list) {
            const DevRelease release = fromJson(value.toObject());
            if (isPlatform(release.platform))
                m_releases.insert(release.platform, release);
        }
        return true;
    }

    QFile seed(seedPath);
    if (!seed.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the release seed %1").arg(seedPath);
        return false;
    }
    // Seed entries carry neither installer bytes nor a size, so each publish() writes the built-in
    // script. The first failing entry stops open() with its error, and entries before it stay
    // published.
    const QJsonArray list = QJsonDocument::fromJson(seed.readAll()).object().value(QLatin1String("releases")).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject json = value.toObject();
        Publication publication;
        publication.platform = json.value(QLatin1String("platform")).toString();
        publication.latest = json.value(QLatin1String("latest")).toString();
        publication.minSupported = json.value(QLatin1String("min_supported")).toString();
        publication.notes = json.value(QLatin1String("notes")).toString();
        if (!publish(publication, error))
            return false;
    }
    return true;
}

// Reads the secret key or, when its file cannot be opened, makes a new key pair and saves the
// secret half with owner-only permissions through QSaveFile, so a failed write leaves no partial
// key file.
bool ReleaseStore::loadKey(QString *error)
{
    const QDir dir(m_dir);
    QFile secret(dir.filePath(kSecretKeyFile));
    if (secret.open(QIODevice::ReadOnly)) {
        m_secretKey = secret.readAll();
        // A file of any other length is refused rather than used as a key.
        if (m_secretKey.size() != crypto_sign_SECRETKEYBYTES) {
            *error = QStringLiteral("%1 is not a signing key").arg(secret.fileName());
            return false;
        }
    } else {
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        m_secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(publicKey, reinterpret_cast<unsigned char *>(m_secretKey.data()));
        QSaveFile file(secret.fileName());
        if (!file.open(QIODevice::WriteOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(m_secretKey) != m_secretKey.size() || !file.commit()) {
            *error = QStringLiteral("cannot write %1").arg(secret.fileName());
            return false;
        }
    }
    // Always written again from the secret key, so the two can never disagree.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    // The public key is rebuilt from the secret key and written as hex digits plus a newline; 32
    // key bytes give 64 characters.
    crypto_sign_ed25519_sk_to_pk(publicKey, reinterpret_cast<const unsigned char *>(m_secretKey.constData()));
    QSaveFile file(dir.filePath(kPublicKeyFile));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toHex() + '\n') < 0
        || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    return true;
}

// The pointer points into the hash, so it stays valid only until the hash changes, for example by
// the next publish().
const DevRelease *ReleaseStore::release(const QString &platform) const
{
    const auto it = m_releases.constFind(platform);
    return it == m_releases.constEnd() ? nullptr : &*it;
}

QString ReleaseStore::installerPath(const DevRelease &release) const
{
    return QDir(m_dir).filePath(QStringLiteral("releases/%1/%2").arg(release.platform, release.fileName));
}

bool ReleaseStore::publish(const Publication &publication, QString *error)
{
    // Both checks run before anything is written, so a bad platform or version leaves the files
    // and the state untouched.
    if (!isPlatform(publication.platform) || !isSafeVersion(publication.latest)) {
        *error = QStringLiteral("a release needs platform \"windows\" or \"linux\" and a version of letters, digits, \".\", \"-\" and \"+\"");
        return false;
    }
    DevRelease release;
    release.platform = publication.platform;
    release.latest = publication.latest;
    release.minSupported = publication.minSupported;
    release.notes = publication.notes;
    release.url = publication.url;
    release.fileName = installerFileName(release.platform, release.latest);

    const QString path = installerPath(release);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each chunk goes to the hash, the size counter and the file together, so sha256 and size
    // describe exactly the bytes written.
    const auto put = [&](const QByteArray &bytes) {
        hash.addData(bytes);
        release.size += bytes.size();
        return file.write(bytes) == bytes.size();
    };
    bool written = true;
    // A set generatedSize takes priority over installerBytes; a size of 0 writes an empty
    // installer.
    if (publication.generatedSize) {
        // Noise from a fixed seed: the same size gives the same file on every run.
        QRandomGenerator noise(quint32(*publication.generatedSize));
        QByteArray block(kBlockBytes, Qt::Uninitialized);
        // Example: 2.5 MiB is written as two full 1 MiB blocks, then the first 0.5 MiB of a third;
        // a failed write ends the loop early.
        for (qint64 left = *publication.generatedSize; left > 0 && written; left -= kBlockBytes) {
            noise.fillRange(reinterpret_cast<quint32 *>(block.data()), kBlockBytes / sizeof(quint32));
            written = put(left < kBlockBytes ? block.left(left) : block);
        }
    } else {
        written = put(publication.installerBytes.value_or(kStandInInstaller));
    }
    if (!written || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    // The digest is kept as 64 lower-case hex characters, the form the checksum route serves.
    release.sha256 = hash.result().toHex();

    // The previous record is looked up before insert() replaces it. Its file is deleted only when
    // the name differs, because republishing the same version has just overwritten the same path.
    if (const DevRelease *previous = this->release(release.platform);
        previous && previous->fileName != release.fileName)
        QFile::remove(installerPath(*previous));
    m_releases.insert(release.platform, release);
    return save(error);
}

bool ReleaseStore::save(QString *error) const
{
    QJsonArray list;
    for (const DevRelease &release : m_releases)
        list.append(toJson(release));
    QSaveFile file(QDir(m_dir).filePath(kStateFile));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{QStringLiteral("releases"), list}}).toJson()) < 0
        || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    return true;
}

QByteArray ReleaseStore::sign(const QByteArray &message) const
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    // Needs open() to have succeeded, since it signs with m_secretKey as loaded there; the result
    // is always crypto_sign_BYTES (64) raw bytes.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         quint64(message.size()),
                         reinterpret_cast<const unsigned char *>(m_secretKey.constData()));
    return signature;
}

QString ReleaseStore::publicKeyPath() const
{
    return QDir(m_dir).filePath(kPublicKeyFile);
}
