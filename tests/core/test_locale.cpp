/*
 * Tests for the LocaleCubit, the catalogue lookup and the money helpers. The cubit loads its
 * language from the app_locale key of a PreferencesStore, falls back to mn for anything but an
 * exact stored en or mn, and keeps the global catalogue S::current() in step with it. Setting a
 * locale switches the catalogue before listeners run and then stores the code; an unsupported
 * locale changes nothing. The money rows pin formatting and the reading of JSON amounts, including
 * text and values outside what a qint64 can hold.
 */
#include "core/preferences_store.h"
#include "cubit/locale/locale_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/money.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <stdexcept>

using StoredValue = std::optional<QString>;
// Registered so an optional string can be a data column: an empty optional means nothing is
// stored, which differs from a stored empty string.
Q_DECLARE_METATYPE(StoredValue)

class TestLocale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadPicksTheStoredLanguage_data()
    {
        QTest::addColumn<StoredValue>("stored");
        QTest::addColumn<QString>("expected");
        // With nothing stored the language is mn.
        QTest::newRow("nothing stored") << StoredValue() << "mn";
        QTest::newRow("english") << StoredValue(QStringLiteral("en")) << "en";
        QTest::newRow("mongolian") << StoredValue(QStringLiteral("mn")) << "mn";
        // The stored code is matched case by case: EN is not en and falls back to mn.
        QTest::newRow("different case") << StoredValue(QStringLiteral("EN")) << "mn";
        QTest::newRow("unsupported") << StoredValue(QStringLiteral("de")) << "mn";
        // A stored empty string falls back like an unsupported code.
        QTest::newRow("empty") << StoredValue(QString()) << "mn";
    }
    void loadPicksTheStoredLanguage()
    {
        QFETCH(StoredValue, stored);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        // The store is backed by an ini file in a directory that goes away with the test.
        PreferencesStore store(path);
        if (stored)
            QVERIFY(store.write(QStringLiteral("app_locale"), *stored));

        // Constructing the cubit is what reads the stored language.
        LocaleCubit cubit(store);

        QCOMPARE(cubit.languageCode(), expected);
        // The global catalogue follows the cubit from construction on.
        QCOMPARE(S::current().languageCode(), expected);
        // Reading never writes: what was stored (or not) stays as it was.
        PreferencesStore reread(path);
        // Compared as an optional, so a fallback to mn must not have been written where nothing
        // was stored.
        QCOMPARE(reread.getString(QStringLiteral("app_locale")), stored);
    }

    void setLocaleAppliesThenStores()
    {
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(QStringLiteral("p.ini")));
        LocaleCubit cubit(store);
        QString seenByListener;
        cubit.listen([&](AppLocale, AppLocale) { seenByListener = S::current().languageCode(); });

        // French is not supported: the language stays mn and nothing is stored.
        QCoro::waitFor(cubit.setLocale(QLocale(QLocale::French)));
        QCOMPARE(cubit.languageCode(), QStringLiteral("mn"));
        QVERIFY(!store.contains(QStringLiteral("app_locale")));

        // English for the United Kingdom becomes plain en; the region does not count.
        QCoro::waitFor(cubit.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)));
        QCOMPARE(cubit.languageCode(), QStringLiteral("en"));
        QCOMPARE(seenByListener, QStringLiteral("en")); // the catalogue switched before listeners ran
        QCOMPARE(store.getString(QStringLiteral("app_locale")), std::optional(QStringLiteral("en")));
    }

    void lookupRejectsUnknownCodes()
    {
        QCOMPARE(lookupAppLocalizations(QStringLiteral("en")).locale(), AppLocale::en);
        QCOMPARE(lookupAppLocalizations(QStringLiteral("mn")).locale(), AppLocale::mn);
        // Any code other than en or mn throws instead of falling back.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lookupAppLocalizations(QStringLiteral("fr")));
    }

    void formatMnt_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0₮");
        QTest::newRow("hundred") << qint64(100) << QStringLiteral("100₮");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999₮");
        // Groups of three digits are split by commas, with the sign right after the last digit and
        // no space.
        QTest::newRow("thousand") << qint64(1000) << QStringLiteral("1,000₮");
        QTest::newRow("1.5 million") << qint64(1500000) << QStringLiteral("1,500,000₮");
        QTest::newRow("seven digits") << qint64(1234567) << QStringLiteral("1,234,567₮");
    }
    void formatMnt()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, expected);
        QCOMPARE(::formatMnt(amount), expected);
    }

    void formatUsd_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // Whole amounts show no decimals; any other amount shows two.
        QTest::newRow("whole") << 10.0 << QStringLiteral("$10");
        QTest::newRow("half") << 9.5 << QStringLiteral("$9.50");
        // 9.999 rounds to 10.00 and is then shown as a whole amount.
        QTest::newRow("rounds up to whole") << 9.999 << QStringLiteral("$10");
        QTest::newRow("zero") << 0.0 << QStringLiteral("$0");
        // Dollar amounts are not grouped, unlike the amounts in tugrik.
        QTest::newRow("no separator") << 1234.5 << QStringLiteral("$1234.50");
    }
    void formatUsd()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(::formatUsd(amount), expected);
    }

    void moneyToInt_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        // Null and undefined both read as zero.
        QTest::newRow("null") << QJsonValue() << qint64(0);
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("integer") << QJsonValue(42) << qint64(42);
        QTest::newRow("large integer") << QJsonValue(qint64(5000000000)) << qint64(5000000000);
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("real half up") << QJsonValue(2.5) << qint64(3);
        QTest::newRow("real half negative") << QJsonValue(-2.5) << qint64(-3);
        QTest::newRow("real below half") << QJsonValue(2.4) << qint64(2);
        QTest::newRow("integer text") << QJsonValue(QStringLiteral("1500")) << qint64(1500);
        // Text is trimmed, read as a decimal and rounded like a real: 12.5 gives 13.
        QTest::newRow("decimal text with spaces") << QJsonValue(QStringLiteral(" 12.5 ")) << qint64(13);
        // Text of spaces only reads as zero, like text with no number in it.
        QTest::newRow("empty text") << QJsonValue(QStringLiteral("   ")) << qint64(0);
        QTest::newRow("letters") << QJsonValue(QStringLiteral("abc")) << qint64(0);
        // Values that are neither number nor text read as zero.
        QTest::newRow("boolean") << QJsonValue(true) << qint64(0);
        QTest::newRow("array") << QJsonValue(QJsonArray{1}) << qint64(0);
        // Beyond what a whole amount can hold: unreadable, not the most negative integer.
        QTest::newRow("huge real") << QJsonValue(1e300) << qint64(0);
        // The negative side is held the same way: zero, not the most negative integer.
        QTest::newRow("huge negative real") << QJsonValue(-1e300) << qint64(0);
        // 9.3e18 is above the largest qint64, about 9.22e18, so it reads as zero.
        QTest::newRow("huge decimal text") << QJsonValue(QStringLiteral("9.3e18")) << qint64(0);
        QTest::newRow("one past the largest, as text")
            << QJsonValue(QStringLiteral("9223372036854775808")) << qint64(0);
        // Integer text keeps its exact value: read as a double, 9223372036854775807 would round to
        // 2^63, one past the range.
        QTest::newRow("largest, as text")
            << QJsonValue(QStringLiteral("9223372036854775807")) << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest, as text")
            << QJsonValue(QStringLiteral("-9223372036854775808")) << std::numeric_limits<qint64>::min();
        // 9.2e18 is a double held exactly and lies within range, so it is read without loss.
        QTest::newRow("large real in range") << QJsonValue(9.2e18) << qint64(9200000000000000000);
    }
    void moneyToInt()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(::moneyToInt(value), expected);
    }
};

QTEST_GUILESS_MAIN(TestLocale)
#include "test_locale.moc"
