/*
 * Checks a PreferencesStore kept in an ini file under a temporary directory. Values written
 * through the awaited setters survive into a second store opened on the same path, and a removed
 * key stays gone. A stored text is not read as a boolean. Writes that cannot reach the file return
 * false and leave earlier readings unchanged.
 */
#include "core/preferences_store.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPreferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesSurviveARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        {
            // The inner block destroys this store before the second one opens the same path, so
            // `reopened` sees only what this one left behind.
            PreferencesStore store(path);
            QVERIFY(QCoro::waitFor(store.setString(QStringLiteral("auth_email"), QStringLiteral("a@b.mn"))));
            QVERIFY(QCoro::waitFor(store.setBool(QStringLiteral("onboarding_seen"), true)));
            // auth_token is written and then removed, so the check below shows that the removal
            // itself outlasts the restart.
            QVERIFY(QCoro::waitFor(store.setString(QStringLiteral("auth_token"), QStringLiteral("x"))));
            QVERIFY(QCoro::waitFor(store.remove(QStringLiteral("auth_token"))));
        }
        PreferencesStore reopened(path);
        QCOMPARE(reopened.getString(QStringLiteral("auth_email")), std::optional(QStringLiteral("a@b.mn")));
        QCOMPARE(reopened.getBool(QStringLiteral("onboarding_seen")), std::optional(true));
        QVERIFY(!reopened.contains(QStringLiteral("auth_token")));
        QCOMPARE(reopened.getString(QStringLiteral("missing")), std::nullopt);
    }

    void aTextIsNotABoolean()
    {
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(QStringLiteral("p.ini")));
        // `write` is the synchronous path, used here to put raw text under a key that setBool
        // fills elsewhere; getBool then yields nullopt rather than guessing.
        QVERIFY(store.write(QStringLiteral("onboarding_seen"), QStringLiteral("yes")));
        QCOMPARE(store.getBool(QStringLiteral("onboarding_seen")), std::nullopt);
    }

    void failingWriteReportsFailureAndKeepsTheOldValue()
    {
        // Root ignores permission bits, so the read-only file below would still be written and the
        // test would prove nothing.
        if (geteuid() == 0)
            QSKIP("root writes read-only files; run as a normal user to check this");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        PreferencesStore store(path);
        QVERIFY(store.write(QStringLiteral("app_locale"), QStringLiteral("en")));
        // The value written just above stays readable, but no later write to the file can succeed.
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        QVERIFY(!QCoro::waitFor(store.setString(QStringLiteral("app_locale"), QStringLiteral("mn"))));
        QVERIFY(!QCoro::waitFor(store.remove(QStringLiteral("app_locale"))));
        // Both the failed set and the failed remove leave "en" in place.
        QCOMPARE(store.getString(QStringLiteral("app_locale")), std::optional(QStringLiteral("en")));
    }

    void unwritableLocationReportsFailure()
    {
        // A path below a regular file can never be created, whoever runs the test.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // `file` is a regular file, so the parent directory of file/p.ini can never exist.
        PreferencesStore store(dir.filePath(QStringLiteral("file/p.ini")));
        QVERIFY(!QCoro::waitFor(store.setString(QStringLiteral("app_locale"), QStringLiteral("en"))));
        // Nothing was kept after the failed write, so the key reads as absent.
        QCOMPARE(store.getString(QStringLiteral("app_locale")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
