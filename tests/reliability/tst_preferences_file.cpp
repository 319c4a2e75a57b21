// The preferences file under a full disk and against QSettings: it always holds exactly what the
// last successful write said, a failed write leaves it as it was and never reaches it later, and
// files written by earlier versions (through QSettings) read the same.

#include "file_size_limit.h"

#include "core/ini_text.h"
#include "core/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; the tests compare these bytes before and after a write.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPreferencesFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both kinds of change, adding a key and removing one, must fail the same way when the disk is
    // full.
    void failedWriteLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::newRow("a new value") << false;
        QTest::newRow("a removal") << true;
    }

    void failedWriteLeavesTheFileAsItWas()
    {
        QFETCH(bool, removal);
        QTemporaryDir dir;
        // The store is given a path inside a fresh temporary directory, so the directory listing
        // checked below starts with nothing else in it.
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        PreferencesStore store(path);
        // Two successful writes first give the file a known content, which is captured as before.
        QVERIFY(store.write(QStringLiteral("auth_device_id"), QStringLiteral("0123456789abcdef0123456789abcdef")));
        QVERIFY(store.write(QStringLiteral("auth_email"), QStringLiteral("demo@tovra.mn")));
        const QByteArray before = contents(path);

        {
            // With a limit of zero bytes, any write that would grow a file fails; the limit is
            // lifted at the closing brace, before the file is inspected.
            FileSizeLimit full(0);
            // If setrlimit was refused, the write below could succeed and the row would prove
            // nothing, hence this check.
            QVERIFY(full.isActive());
            const bool written = removal ? store.erase(QStringLiteral("auth_email"))
                                         : store.write(QStringLiteral("auth_token"), QStringLiteral("dpapi:v1:c2VjcmV0"));
            QVERIFY(!written);
        }
        QCOMPARE(contents(path), before);
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("preferences.ini")});
        // The store's own view drops the failed change as well: the token stays absent and the
        // email still reads as before, in the removal row too.
        QCOMPARE(store.contains(QStringLiteral("auth_token")), false);
        QCOMPARE(store.getString(QStringLiteral("auth_email")), std::optional(QStringLiteral("demo@tovra.mn")));

        // The next successful write carries only its own change, never the one that failed.
        QVERIFY(store.write(QStringLiteral("app_locale"), QStringLiteral("en")));
        // A second store reads only what is on disk, so this checks what was written rather than
        // what the first store remembers.
        PreferencesStore reopened(path);
        QCOMPARE(reopened.contains(QStringLiteral("auth_token")), false);
        QCOMPARE(reopened.getString(QStringLiteral("auth_email")), std::optional(QStringLiteral("demo@tovra.mn")));
        QCOMPARE(reopened.getString(QStringLiteral("app_locale")), std::optional(QStringLiteral("en")));
    }

    // Erasing an absent key succeeds even under a zero-byte limit, which holds only if the store
    // writes nothing when nothing changes.
    void removingWhatIsNotThereNeedsNoDisk()
    {
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(QStringLiteral("preferences.ini")));
        FileSizeLimit full(0);
        QVERIFY(store.erase(QStringLiteral("auth_token")));
    }

    // Values that INI escaping must carry: separators, a leading @ alone and doubled, surrounding
    // blanks, quotes, backslashes, control characters, non-Latin text, an empty value, a date-like
    // text, a boolean and a list.
    void sameTextAsQSettings_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("plain") << QVariant(QStringLiteral("demo@tovra.mn"));
        QTest::newRow("protected token") << QVariant(QStringLiteral("dpapi:v1:VFZTMQ+/abc=="));
        QTest::newRow("comma and semicolon") << QVariant(QStringLiteral("a, b; c"));
        QTest::newRow("leading at") << QVariant(QStringLiteral("@home"));
        QTest::newRow("doubled leading at") << QVariant(QStringLiteral("@@x"));
        QTest::newRow("blanks around") << QVariant(QStringLiteral("  spaced\t "));
        QTest::newRow("quotes and backslashes") << QVariant(QStringLiteral("say \"hi\" C:\\dir\\"));
        QTest::newRow("line breaks and tabs") << QVariant(QStringLiteral("one\ntwo\r\tthree"));
        // The literal is split so each \x escape ends after its two digits; written as one string,
        // the following a and F would be read as more hex digits of the escape.
        QTest::newRow("control character before a hex digit") << QVariant(QStringLiteral("\x01" "a\x1f" "F"));
        QTest::newRow("Mongolian") << QVariant(QStringLiteral("Сүлжээний алдаа ✓"));
        QTest::newRow("empty") << QVariant(QString());
        QTest::newRow("date and time") << QVariant(QStringLiteral("2025-01-31T23:59:01"));
        QTest::newRow("boolean") << QVariant(true);
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b, c"), QString()});
    }

    void sameTextAsQSettings()
    {
        QFETCH(QVariant, value);
        // INI gives booleans back as texts.
        const QVariant readBack = value.typeId() == QMetaType::Bool ? QVariant(value.toString()) : value;
        const QString key = QStringLiteral("some_key");
        QTemporaryDir dir;

        // What an earlier version wrote through QSettings reads the same...
        const QString written = dir.filePath(QStringLiteral("by-qsettings.ini"));
        {
            QSettings settings(written, QSettings::IniFormat);
            settings.setValue(key, value);
            // A key inside a group checks that the section and slash form reads the same in both
            // directions.
            settings.setValue(QStringLiteral("group/inner key"), QStringLiteral("x"));
        }
        // IniText::parse reads the bytes QSettings wrote, with no store involved.
        const QHash<QString, QVariant> parsed = IniText::parse(contents(written));
        QCOMPARE(parsed.value(key), readBack);
        QCOMPARE(parsed.value(QStringLiteral("group/inner key")), QVariant(QStringLiteral("x")));

        // ...and what this store writes reads the same through QSettings.
        const QString ours = dir.filePath(QStringLiteral("by-store.ini"));
        QFile file(ours);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text goes straight to the file through IniText::serialise, so only the format is
        // under test here.
        file.write(IniText::serialise({{key, value}, {QStringLiteral("group/inner key"), QStringLiteral("x")}}));
        file.close();
        QSettings settings(ours, QSettings::IniFormat);
        QCOMPARE(settings.value(key), readBack);
        QCOMPARE(settings.value(QStringLiteral("group/inner key")), QVariant(QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "tst_preferences_file.moc"
