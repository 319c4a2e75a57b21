/*
 * Loads or creates a per-user key on first use and seals or opens small secrets with it, reporting
 * every failure as TunnelError. On Windows, loading the key and sealing are delegated to
 * Win32Secrets. Elsewhere, the key directory is opened without following a symlink and its owner
 * is checked. The key file is read under privacy checks or linked into place when new, and
 * libsodium's secretbox seals data behind a four-byte tag. key() caches the bytes in m_key, which
 * wipeKey zeroes on forgetKey and on destruction.
 */
#include "tunnel/secret_protector.h"

#include "core/app_paths.h"
#include "tunnel/tunnel_plugin.h"

#include <QDir>

#ifdef Q_OS_WIN
#include "tunnel/secret_protector_win.h"
#else
#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Every failure in this file leaves through this throw, with the same prefix.
[[noreturn]] void fail(const QString &why)
{
    throw TunnelError(("Secret protection failed: " + why).toStdString());
}

#ifndef Q_OS_WIN
// "TVS1" + nonce + secretbox (MAC + ciphertext). The tag lets a future format live beside this one.
constexpr char kMagic[] = "TVS1";
// The tag's length, without kMagic's terminating NUL.
constexpr qsizetype kMagicSize = 4;

QString errnoText()
{
    // Reads errno as it stands, so it must be called before anything that could change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes its descriptor on scope exit, including when fail() throws.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Opens the key directory without following a symlink in its last component, creating it private
// (0700) when it does not exist yet.
int openKeyDirectory(const QString &path)
{
    // mkpath makes only the parents. mkdir with 0700 keeps a new last component private, and an
    // existing one is accepted.
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        fail(QStringLiteral("cannot create the key directory (%1)").arg(errnoText()));
    // O_NOFOLLOW fails on a symlink as the last component, and O_DIRECTORY fails on anything that
    // is not a directory.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("cannot open the key directory (%1)").arg(errnoText()));
    struct stat info {};
    // The directory must belong to the effective user; the key file's mode is the one checked for
    // privacy.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        fail(QStringLiteral("the key directory does not belong to this user"));
    }
    return fd;
}

// Returns empty only when the file does not exist, so empty means "create one"; every other
// problem throws.
QByteArray readKey(int directory, const char *name)
{
    Fd file(::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT)
            return {};
        fail(QStringLiteral("cannot open the key file (%1)").arg(errnoText()));
    }
    struct stat info {};
    // fstat on the open descriptor checks the very file that will be read. It must be a regular
    // file, owned by the effective user, with no group or other bits (077).
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0)
        fail(QStringLiteral("the key file is not private to this user"));
    // Any size other than crypto_secretbox_KEYBYTES (32) is refused before reading, and a short
    // read fails too.
    if (info.st_size != crypto_secretbox_KEYBYTES)
        fail(QStringLiteral("the key file is damaged"));
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    if (::read(file.get(), key.data(), key.size()) != key.size())
        fail(QStringLiteral("cannot read the key file"));
    return key;
}

// Writes a fresh key under a temporary name and links it into place, so a reader never sees half a
// key and two first uses at once agree on one key.
void createKey(int directory, const char *name)
{
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    char suffix[9];
    // Four random bytes become eight hex characters, for example secret.key.new-1a2b3c4d, so
    // concurrent creators write different files.
    randombytes_buf(suffix, 4);
    const QByteArray temporary =
        QByteArray(name) + ".new-" + QByteArray(suffix, 4).toHex();
    {
        // O_EXCL refuses an existing name. Mode 0600 makes the file pass readKey's privacy check.
        Fd file(::openat(directory, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0600));
        if (!file.valid())
            fail(QStringLiteral("cannot create the key file (%1)").arg(errnoText()));
        // fsync before linking, so the final name never points at bytes not yet on disk.
        const bool written = ::write(file.get(), key.constData(), key.size()) == key.size()
                             && ::fsync(file.get()) == 0;
        // Wiped whether or not the write worked, because the key is read back from the file later.
        sodium_memzero(key.data(), key.size());
        if (!written) {
            ::unlinkat(directory, temporary.constData(), 0);
            fail(QStringLiteral("cannot write the key file"));
        }
    }
    // Unlike rename, linkat never replaces an existing name. EEXIST means a key is already in
    // place and is not an error.
    const int linked = ::linkat(directory, temporary.constData(), directory, name, 0);
    // Saved before unlinkat can overwrite errno.
    const int linkError = errno;
    ::unlinkat(directory, temporary.constData(), 0);
    if (linked != 0 && linkError != EEXIST)
        fail(QStringLiteral("cannot store the key file (%1)").arg(QString::fromLocal8Bit(std::strerror(linkError))));
}
#endif

} // namespace

SecretProtector::SecretProtector(QString keyDirectory) : m_keyDirectory(std::move(keyDirectory))
{
    if (m_keyDirectory.isEmpty())
        m_keyDirectory = AppPaths::dataDir();
}

SecretProtector::~SecretProtector()
{
    // Zeroes the cached key before its memory is freed.
    wipeKey();
}

#ifdef Q_OS_WIN

namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path)).toStdWString();
}

std::string bytesOf(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

void SecretProtector::wipeKey()
{
    // Zeroes the bytes before clear() releases them.
    if (!m_key.isEmpty())
        SecureZeroMemory(m_key.data(), size_t(m_key.size()));
    m_key.clear();
}

const QByteArray &SecretProtector::key()
{
    if (m_key.isEmpty()) {
        try {
            QDir().mkpath(m_keyDirectory);
            // Only Win32Secrets::Error becomes TunnelError here.
            std::string key = Win32Secrets::LoadOrCreateKey(nativePath(m_keyDirectory), keyFileName().toStdWString());
            m_key = QByteArray(key.data(), qsizetype(key.size()));
            // The std::string copy is zeroed once m_key holds the bytes.
            SecureZeroMemory(key.data(), key.size());
        } catch (const Win32Secrets::Error &error) {
            fail(QString::fromLocal8Bit(error.what()));
        }
    }
    return m_key;
}

QByteArray SecretProtector::protect(const QByteArray &plain)
{
    try {
        // key() runs first, so the first protect may create the key file.
        const std::string sealed = Win32Secrets::Protect(bytesOf(plain), bytesOf(key()));
        return QByteArray(sealed.data(), qsizetype(sealed.size()));
    } catch (const Win32Secrets::Error &error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
}

QByteArray SecretProtector::unprotect(const QByteArray &protectedBytes)
{
    try {
        std::string plain = Win32Secrets::Unprotect(bytesOf(protectedBytes), bytesOf(key()));
        const QByteArray result(plain.data(), qsizetype(plain.size()));
        SecureZeroMemory(plain.data(), plain.size());
        return result;
    } catch (const Win32Secrets::Error &error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
}

void SecretProtector::forgetKey()
{
    // The cached key is wiped before deletion, so it is gone even if deletion throws.
    wipeKey();
    try {
        Win32Secrets::ForgetKey(nativePath(m_keyDirectory), keyFileName().toStdWString());
    } catch (const Win32Secrets::Error &error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
}

#else

void SecretProtector::wipeKey()
{
    if (!m_key.isEmpty())
        sodium_memzero(m_key.data(), size_t(m_key.size()));
    m_key.clear();
}

const QByteArray &SecretProtector::key()
{
    // Once loaded, the key is reused until wipeKey clears it.
    if (!m_key.isEmpty())
        return m_key;
    // sodium_init may be called repeatedly; only a negative result means libsodium is unusable.
    if (sodium_init() < 0)
        fail(QStringLiteral("libsodium cannot start"));
    const Fd directory(openKeyDirectory(m_keyDirectory));
    const QByteArray name = QFile::encodeName(keyFileName());
    m_key = readKey(directory.get(), name.constData());
    if (m_key.isEmpty()) {
        // The key is read back rather than taken from createKey, because another process may have
        // linked its key first, and that file wins.
        createKey(directory.get(), name.constData());
        m_key = readKey(directory.get(), name.constData());
        if (m_key.isEmpty())
            fail(QStringLiteral("the key file vanished"));
    }
    return m_key;
}

QByteArray SecretProtector::protect(const QByteArray &plain)
{
    if (plain.isEmpty())
        fail(QStringLiteral("nothing to protect"));
    const QByteArray &secretKey = key();
    // The layout is a 4-byte tag, a 24-byte nonce, a 16-byte MAC, then ciphertext as long as the
    // plain text. For example, 10 plain bytes give 4 + 24 + 16 + 10 = 54 bytes.
    QByteArray result(kMagicSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(result.data());
    std::memcpy(out, kMagic, kMagicSize);
    unsigned char *nonce = out + kMagicSize;
    // A fresh nonce each call makes two sealings of the same secret differ. The nonce is stored in
    // the clear beside the box.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // Writes the MAC and then the ciphertext right after the nonce, filling result exactly.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return result;
}

QByteArray SecretProtector::unprotect(const QByteArray &protectedBytes)
{
    const qsizetype header = kMagicSize + crypto_secretbox_NONCEBYTES;
    // 4 + 24 + 16 = 44, so inputs of 44 bytes or fewer are refused, and at least one plain byte
    // always exists.
    if (protectedBytes.size() <= header + qsizetype(crypto_secretbox_MACBYTES)
        || !protectedBytes.startsWith(QByteArrayView(kMagic, kMagicSize)))
        fail(QStringLiteral("the data is not in the protected format"));
    const QByteArray &secretKey = key();
    const auto *in = reinterpret_cast<const unsigned char *>(protectedBytes.constData());
    const unsigned char *nonce = in + kMagicSize;
    // MAC plus ciphertext; the plain text is 16 bytes shorter.
    const qsizetype boxSize = protectedBytes.size() - header;
    QByteArray plain(boxSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), in + header, boxSize, nonce,
                                   reinterpret_cast<const unsigned char *>(secretKey.constData()))
        != 0)
        fail(QStringLiteral("the protected data is damaged or was made with another key"));
    return plain;
}

void SecretProtector::forgetKey()
{
    wipeKey();
    // Deletion goes through the same ownership-checked directory open as loading.
    const Fd directory(openKeyDirectory(m_keyDirectory));
    const QByteArray name = QFile::encodeName(keyFileName());
    if (::unlinkat(directory.get(), name.constData(), 0) != 0 && errno != ENOENT)
        fail(QStringLiteral("cannot delete the key file (%1)").arg(errnoText()));
}

#endif
