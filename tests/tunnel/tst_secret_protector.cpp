/*
 * Tests SecretProtector, which turns secrets into opaque data under a key file kept in a data
 * directory and refuses data, key files or paths that fail its checks. refusal reports the
 * TunnelError text from unprotect, or an empty string when the data is accepted, and modeOf reads
 * permission bits without following symlinks. The tests cover the round trip and the modes of the
 * files it creates, the directory chosen by TOVRA_DATA_DIR, flipped or cut bytes, data from
 * another key, empty input, a key file readable by others, and symlinked key files and
 * directories.
 */
#include "tunnel/secret_protector.h"
#include "tunnel/tunnel_plugin.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// An empty result means unprotect accepted the data, so callers check that the text contains the
// expected reason.
QString refusal(SecretProtector &protector, const QByteArray &data)
{
    try {
        protector.unprotect(data);
    } catch (const TunnelError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// lstat reports a symlink's own mode rather than its target's; if the call fails, info stays
// zeroed and the result is 0, and masking with 0777 drops the file-type bits.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

} // namespace

class TestSecretProtector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripCreatesPrivateKeyOnce();
    void defaultKeyLivesInDataDirectory();
    void refusesDamagedData_data();
    void refusesDamagedData();
    void refusesDataOfAnotherKey();
    void refusesEmptySecret();
    void refusesKeyFileThatIsNotPrivate();
    void refusesPlantedSymlinks();
};

void TestSecretProtector::roundTripCreatesPrivateKeyOnce()
{
    QTemporaryDir base;
    // Two levels that do not exist yet, so the protector must create both.
    const QString dir = base.filePath(QStringLiteral("profile/data"));
    // Non-ASCII bytes make sure the round trip is byte for byte and not only ASCII.
    const QByteArray token = QByteArrayLiteral("eyJhbGciOi.access-token.Ωmega");

    QByteArray first;
    {
        SecretProtector protector(dir);
        first = protector.protect(token);
        QVERIFY(!first.contains(token));
        const QByteArray second = protector.protect(token);
        QVERIFY(first != second); // a fresh nonce every time
        QCOMPARE(protector.unprotect(second), token);
    }
    // Checked after the protector is destroyed, so these are the files it leaves on disk.
    QCOMPARE(modeOf(dir), mode_t(0700));
    const QString keyPath = dir + u'/' + SecretProtector::keyFileName();
    QCOMPARE(modeOf(keyPath), mode_t(0600));
    // The key file holds exactly 32 bytes.
    QCOMPARE(QFileInfo(keyPath).size(), 32);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left behind

    // A later run reads the same key.
    SecretProtector again(dir);
    QCOMPARE(again.unprotect(first), token);
}

void TestSecretProtector::defaultKeyLivesInDataDirectory()
{
    QTemporaryDir dir;
    // The variable is set across both the construction and the first protect and removed only
    // afterwards, so the test holds whichever of the two reads it.
    qputenv("TOVRA_DATA_DIR", QFile::encodeName(dir.path()));
    SecretProtector protector;
    const QByteArray data = protector.protect("x");
    qunsetenv("TOVRA_DATA_DIR");
    QVERIFY(QFile::exists(dir.filePath(SecretProtector::keyFileName())));
    // A protector given the same directory explicitly opens the data, so the default one used that
    // directory's key.
    QCOMPARE(SecretProtector(dir.path()).unprotect(data), QByteArray("x"));
}

void TestSecretProtector::refusesDamagedData_data()
{
    QTest::addColumn<int>("offset"); // byte to flip; -1: cut the data short
    QTest::addColumn<QString>("reason");
    // The row names give the layout: byte 0 is the format tag, 10 lies in the nonce, 30 in the
    // authentication tag and 50 in the ciphertext; damage to the tag byte or a cut reads as a
    // format problem, any other flipped byte as damage or a foreign key.
    QTest::newRow("format tag") << 0 << "not in the protected format";
    QTest::newRow("nonce") << 10 << "damaged or was made with another key";
    QTest::newRow("authentication tag") << 30 << "damaged or was made with another key";
    QTest::newRow("ciphertext") << 50 << "damaged or was made with another key";
    QTest::newRow("truncated") << -1 << "not in the protected format";
}

void TestSecretProtector::refusesDamagedData()
{
    QFETCH(int, offset);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    SecretProtector protector(dir.path());
    QByteArray data = protector.protect(QByteArrayLiteral("refresh-token-value"));
    // The data must be longer than 50 bytes so that every offset in the table exists.
    QVERIFY(data.size() > 50);
    // Cutting to 40 bytes leaves the data too short to hold the ciphertext.
    if (offset < 0)
        data.truncate(40);
    else
        data[offset] = char(data[offset] ^ 0x01);
    const QString error = refusal(protector, data);
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestSecretProtector::refusesDataOfAnotherKey()
{
    QTemporaryDir mine, theirs;
    SecretProtector other(theirs.path());
    const QByteArray foreign = other.protect(QByteArrayLiteral("someone else's token"));
    SecretProtector protector(mine.path());
    QVERIFY(refusal(protector, foreign).contains(QStringLiteral("another key")));
    // Text that was never protected is reported as a format problem, not as damage.
    QVERIFY(refusal(protector, QByteArrayLiteral("plain text that was never protected")).contains("format"));
}

void TestSecretProtector::refusesEmptySecret()
{
    QTemporaryDir dir;
    SecretProtector protector(dir.path());
    // protect throws on an empty secret and unprotect refuses empty data.
    QVERIFY_THROWS_EXCEPTION(TunnelError, protector.protect({}));
    QVERIFY(!refusal(protector, {}).isEmpty());
}

void TestSecretProtector::refusesKeyFileThatIsNotPrivate()
{
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(SecretProtector::keyFileName());
    QByteArray data;
    {
        SecretProtector protector(dir.path());
        data = protector.protect("token");
    }
    // Adds read permission for others, giving 0604, so the key file is no longer private and the
    // data it made becomes unreadable.
    QVERIFY(QFile::setPermissions(keyPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    SecretProtector protector(dir.path());
    QVERIFY(refusal(protector, data).contains(QStringLiteral("not private")));
}

void TestSecretProtector::refusesPlantedSymlinks()
{
    QTemporaryDir dir;
    // A key file planted as a symlink to a file someone else chose.
    QFile planted(dir.filePath(QStringLiteral("planted")));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    // 32 bytes, the size of a real key, so size alone cannot give the planted file away.
    planted.write(QByteArray(32, 'k'));
    planted.close();
    // Owner-only modes, so the link is refused for being a symlink and not for loose permissions.
    planted.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString keyDir = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(keyDir));
    QVERIFY(QFile::link(planted.fileName(), keyDir + u'/' + SecretProtector::keyFileName()));
    SecretProtector viaLink(keyDir);
    QVERIFY_THROWS_EXCEPTION(TunnelError, viaLink.protect("token"));
    QCOMPARE(planted.size(), 32); // untouched

    // A key directory planted as a symlink.
    const QString linkedDir = dir.filePath(QStringLiteral("linked"));
    // The directory itself is a symlink to a real one; protect must throw, and the real directory
    // must end up with no key file.
    QVERIFY(QFile::link(dir.path(), linkedDir));
    SecretProtector viaLinkedDir(linkedDir);
    QVERIFY_THROWS_EXCEPTION(TunnelError, viaLinkedDir.protect("token"));
    QVERIFY(!QFile::exists(dir.filePath(SecretProtector::keyFileName())));
}

QTEST_GUILESS_MAIN(TestSecretProtector)
#include "tst_secret_protector.moc"
