// The update-directory channel as the application meets it, with the Linux stage directories
// behind it (the program installs the same pair).
#include "core/method_channel.h"
#include "posix/stage_directory.h"
#include "update_directory_channel.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the path's own permission bits, including the setuid, setgid and sticky bits, without
// following a symlink. It returns 0 when lstat fails, so a missing path never matches an expected
// 0700.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

class TestUpdateChannel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_data;
    // The host end, which gets its handler in init(). A call made on m_app reaches whatever
    // handler is installed under the same channel name.
    MethodChannel m_host{QString::fromLatin1(kUpdateDirectoryChannel)};
    // The application's end of the channel is a separate object of the same name.
    MethodChannel m_app{QString::fromLatin1(kUpdateDirectoryChannel)};

    QString updatesDir() const { return m_data.path() + QStringLiteral("/updates"); }

private Q_SLOTS:
    // Runs before every test. It removes any updates directory left over, points the
    // data-directory variable at the temporary directory and installs the handler again.
    // channelWithoutHandlerIsNotImplemented leaves the channel with no handler, so the reinstall
    // is needed.
    void init()
    {
        QVERIFY(m_data.isValid());
        QDir(updatesDir()).removeRecursively();
        qputenv("TOVRA_DATA_DIR", QFile::encodeName(m_data.path()));
        installUpdateDirectoryChannel(m_host, &createStageDirectory);
    }

    void twoCallsGiveTwoFreshPrivateDirectories()
    {
        const mode_t previous = umask(0); // a permissive umask must not widen anything
        const MethodResult first = m_app.invokeMethod(QStringLiteral("createStage"));
        // Arguments passed to createStage are ignored; the second call still succeeds and must
        // return a new directory.
        const MethodResult second = m_app.invokeMethod(QStringLiteral("createStage"), QVariantMap{{"ignored", 1}});
        // The process's own mask is restored at once, so later file operations are not made under
        // umask 0.
        umask(previous);

        QVERIFY(first.isSuccess());
        QVERIFY(second.isSuccess());
        const QString a = first.value.toString();
        const QString b = second.value.toString();
        QVERIFY(a != b);
        // A fixed prefix followed by an upper-case hex GUID in braces, grouped 8-4-4-4-12.
        const QRegularExpression name(QStringLiteral(
            "^Tovra VPN Update-\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
        for (const QString &path : {a, b}) {
            const QFileInfo info(path);
            // Each stage sits directly inside updates and is a real, empty directory with mode
            // 0700, owned by the effective user. updates itself must also end up 0700.
            QCOMPARE(info.absolutePath(), updatesDir());
            QVERIFY2(name.match(info.fileName()).hasMatch(), qPrintable(path));
            QVERIFY(info.isDir() && !info.isSymLink());
            QVERIFY(QDir(path).isEmpty());
            QCOMPARE(modeOf(path), mode_t(0700));
            QCOMPARE(info.ownerId(), uint(geteuid()));
        }
        QCOMPARE(modeOf(updatesDir()), mode_t(0700));
    }

    void otherMethodsAreNotImplemented_data()
    {
        QTest::addColumn<QString>("method");
        // Method names match exactly: a different case, a trailing space, an empty name or another
        // name all give not-implemented.
        QTest::newRow("lower case") << "createstage";
        QTest::newRow("capitalised") << "CreateStage";
        QTest::newRow("trailing space") << "createStage ";
        QTest::newRow("empty") << "";
        QTest::newRow("other") << "deleteStage";
    }

    void otherMethodsAreNotImplemented()
    {
        QFETCH(QString, method);
        QVERIFY(m_app.invokeMethod(method).isNotImplemented());
        // Whether or not updates was created, an unknown method must leave no stage in it.
        QVERIFY(!QFileInfo::exists(updatesDir()) || QDir(updatesDir()).isEmpty());
    }

    // The base directory for stages must be this user's alone before anything is created in it.
    void unsafeBaseIsRefusedOrNarrowed_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("open to everyone: narrowed") << "mode777" << true;
        QTest::newRow("a link to elsewhere") << "symlink" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("someone else's") << "foreign" << false;
    }

    // Each row puts updates into an unsafe state before the first createStage. A mode-0777
    // directory is narrowed to 0700 and the call succeeds; a symlink, a regular file or another
    // user's directory make it fail.
    void unsafeBaseIsRefusedOrNarrowed()
    {
        QFETCH(QString, setup);
        QFETCH(bool, succeeds);
        QTemporaryDir elsewhere;
        const QByteArray base = QFile::encodeName(updatesDir());
        if (setup == "mode777") {
            // chmod comes after mkdir because mkdir's mode is reduced by the umask and could not
            // give 0777 by itself.
            QVERIFY(mkdir(base.constData(), 0700) == 0 && chmod(base.constData(), 0777) == 0);
        } else if (setup == "symlink") {
            QVERIFY(QFile::link(elsewhere.path(), updatesDir()));
        } else if (setup == "file") {
            QFile file(updatesDir());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == "foreign") {
            // Only root can change a directory's owner to another user, so without root the row is
            // skipped.
            if (geteuid() != 0)
                QSKIP("needs root to hand a directory to another user");
            // Hands the directory to an owner and group other than the test's own.
            QVERIFY(mkdir(base.constData(), 0700) == 0 && chown(base.constData(), 65534, 65534) == 0);
        }

        const MethodResult result = m_app.invokeMethod(QStringLiteral("createStage"));
        if (succeeds) {
            QVERIFY(result.isSuccess());
            QCOMPARE(modeOf(updatesDir()), mode_t(0700));
            return;
        }
        QVERIFY(result.isError());
        QCOMPARE(result.code, QStringLiteral("UPDATE_DIRECTORY"));
        QCOMPARE(result.message, QStringLiteral("Protected update directory unavailable"));
        // On refusal, nothing may have been created in the directory the symlink points to.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        // Removes the symlink or regular file left at the updates path before the next row.
        QFile::remove(updatesDir());
    }

    void channelWithoutHandlerIsNotImplemented()
    {
        // A channel name with no handler answers not-implemented rather than failing.
        MethodChannel unused(QStringLiteral("tovra/unused"));
        QVERIFY(unused.invokeMethod(QStringLiteral("createStage")).isNotImplemented());
        {
            // While this object lives, calls on m_app reach its handler instead of the one
            // installed on m_host.
            MethodChannel replacement(QString::fromLatin1(kUpdateDirectoryChannel));
            replacement.setMethodCallHandler([](const QString &, const QVariant &) {
                return MethodResult::success(QStringLiteral("replaced"));
            });
            QCOMPARE(m_app.invokeMethod(QStringLiteral("createStage")).value.toString(), QStringLiteral("replaced"));
        }
        // The replacement took its handler away with it; the host's earlier one does not come back.
        QVERIFY(m_app.invokeMethod(QStringLiteral("createStage")).isNotImplemented());
    }
};

QTEST_GUILESS_MAIN(TestUpdateChannel)
#include "test_update_channel.moc"
