// The article reader and its derived values, the feed's state record, and the link launcher's
// refusals, as tables of cases. Runs in Ulaanbaatar time (TZ is set by CTest), so that dates
// show their conversion to local time.

#include "core/preferences_store.h"
#include "cubit/locale/locale_cubit.h"
#include "cubit/news/news_state.h"
#include "desktop/news/link_launcher.h"
#include "news_model.h"
#include "opened_links.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds count tokens joined by spaces, where every seventh token (indices 0, 7, 14, ...) carries
// a trailing newline, so the body mixes line breaks with spaces. For example, words(3) gives
// "word\n word word". The word count still equals count.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(i % 7 == 0 ? u"word\n"_s : u"word"_s);
    return list.join(u' ');
}

} // namespace

// Table-driven: each _data slot supplies the rows for the slot of the same name.
class TestNewsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsArticles_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("image"); // empty: none
        QTest::addColumn<QString>("link");  // empty: none
        QTest::addColumn<QString>("date");
        // One JSON null value, reused for every field in the "nulls" row.
        const QJsonValue null(QJsonValue::Null);

        // The image address loses its surrounding spaces. The publish time is 20:30 UTC; at the
        // test zone's +08:00 that is 04:30 local, so the label shows the day after the UTC day.
        QTest::newRow("complete") << QJsonObject{{"id", "n1"}, {"type", "news"}, {"title", "Hello"}, {"body", "A"},
                                                 {"image_url", " https://cdn.example/a.png "},
                                                 {"link_url", "https://example.org/a"},
                                                 {"published_at", "2025-06-12T20:30:00Z"}}
                                  << u"Hello"_s << u"news"_s << false << u"https://cdn.example/a.png"_s
                                  << u"https://example.org/a"_s << u"2025.06.13"_s;
        // With nothing given, type defaults to "news" and every other field is empty.
        QTest::newRow("empty object") << QJsonObject{} << QString() << u"news"_s << false << QString()
                                      << QString() << QString();
        QTest::newRow("nulls") << QJsonObject{{"title", null}, {"body", null}, {"type", null}, {"image_url", null},
                                              {"link_url", null}, {"published_at", null}}
                               << QString() << u"news"_s << false << QString() << QString() << QString();
        // Values that are not strings are read as text: 42 becomes "42" and true becomes "true".
        QTest::newRow("values of other types as text") << QJsonObject{{"title", 42}, {"type", true}}
                                                       << u"42"_s << u"true"_s << false << QString()
                                                       << QString() << QString();
        QTest::newRow("partner") << QJsonObject{{"type", "partner"}} << QString() << u"partner"_s
                                 << true << QString() << QString() << QString();
        // Partner detection is case-sensitive: only the exact lowercase "partner" counts.
        QTest::newRow("Partner is not partner") << QJsonObject{{"type", "Partner"}} << QString()
                                                << u"Partner"_s << false << QString() << QString() << QString();
        // An address that is empty or only spaces counts as absent, not as an empty value.
        QTest::newRow("blank addresses") << QJsonObject{{"image_url", "   "}, {"link_url", ""}} << QString()
                                         << u"news"_s << false << QString() << QString() << QString();
        // An empty published_at falls back to created_at. There, 00:30 UTC is 08:30 local, which
        // stays on the same day.
        QTest::newRow("empty published_at: created_at")
            << QJsonObject{{"published_at", ""}, {"created_at", "2025-05-01T00:30:00Z"}}
            << QString() << u"news"_s << false << QString() << QString() << u"2025.05.01"_s;
        // A numeric published_at also falls back to created_at. There, noon at +08:00 is already
        // local time and stays on the same day.
        QTest::newRow("numeric published_at: created_at")
            << QJsonObject{{"published_at", 20250612}, {"created_at", "2025-05-01T12:00:00+08:00"}}
            << QString() << u"news"_s << false << QString() << QString() << u"2025.05.01"_s;
        // When both fields parse, published_at wins, and a bare date with no time is accepted.
        QTest::newRow("published_at wins") << QJsonObject{{"published_at", "2025-06-01"}, {"created_at", "2025-05-01"}}
                                           << QString() << u"news"_s << false << QString() << QString()
                                           << u"2025.06.01"_s;
        // When neither field parses as a date, there is no date label at all.
        QTest::newRow("neither is a date") << QJsonObject{{"published_at", "soon"}, {"created_at", "later"}}
                                           << QString() << u"news"_s << false << QString() << QString() << QString();
        // A number in created_at is not read as a date.
        QTest::newRow("numeric created_at") << QJsonObject{{"created_at", 1717000000}} << QString()
                                            << u"news"_s << false << QString() << QString() << QString();
        // 23:30 at -05:00 is 04:30 UTC on the next day, which is 12:30 local, so the label moves
        // one day forward.
        QTest::newRow("offset to local day") << QJsonObject{{"published_at", "2025-06-12T23:30:00-05:00"}}
                                             << QString() << u"news"_s << false << QString() << QString()
                                             << u"2025.06.13"_s;
    }
    void readsArticles()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(bool, partner);
        QFETCH(QString, image);
        QFETCH(QString, link);
        QFETCH(QString, date);
        const NewsModel article = NewsModel::fromJson(json);
        QCOMPARE(article.title, title);
        QCOMPARE(article.type, type);
        QCOMPARE(article.isPartner(), partner);
        // An empty string in the table means absent, so both the value and its presence are
        // compared.
        QCOMPARE(article.imageUrl.value_or(QString()), image);
        QCOMPARE(article.imageUrl.has_value(), !image.isEmpty());
        QCOMPARE(article.linkUrl.value_or(QString()), link);
        QCOMPARE(article.hasLink(), !link.isEmpty());
        QCOMPARE(article.dateLabel(), date);
        // A parsed date is converted to local time, which is why the labels follow the TZ setting.
        if (article.publishedAt)
            QCOMPARE(article.publishedAt->timeSpec(), Qt::LocalTime);
    }

    void readTime_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("minutes");
        // Reading time is never below one minute, even for an empty or blank body.
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("white space only") << u" \n\t "_s << 1;
        // 150 words take 1 minute and 151 take 2, which fits 150 words per minute rounded up.
        QTest::newRow("150 words") << words(150) << 1;
        QTest::newRow("151 words") << words(151) << 2;
        // Runs of spaces, tabs and newlines count once each, so this body has three words.
        QTest::newRow("runs of white space count once") << u"one  \n\n two\tthree"_s << 1;
        // 9000 / 150 = 60. For 20000 words, 133.3 minutes would follow, but the result is capped
        // at 60.
        QTest::newRow("9000 words") << words(9000) << 60;
        QTest::newRow("20000 words") << words(20000) << 60;
    }
    void readTime()
    {
        QFETCH(QString, body);
        QFETCH(int, minutes);
        NewsModel article;
        article.body = body;
        QCOMPARE(article.readMinutes(), minutes);
    }

    void paragraphs_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("paragraphs");
        // The body is split on every line break, CR LF included; each piece is trimmed and empty
        // pieces are dropped.
        QTest::newRow("blank line") << u"First.\n\nSecond."_s << QStringList{u"First."_s, u"Second."_s};
        QTest::newRow("single break") << u"First.\nSecond."_s << QStringList{u"First."_s, u"Second."_s};
        QTest::newRow("blank line with spaces") << u" First. \n   \n  Second. "_s
                                                << QStringList{u"First."_s, u"Second."_s};
        QTest::newRow("CRLF") << u"First.\r\nSecond."_s << QStringList{u"First."_s, u"Second."_s};
        QTest::newRow("empty pieces dropped") << u"\n\n\nOnly.\n\n"_s << QStringList{u"Only."_s};
        QTest::newRow("nothing") << u"  "_s << QStringList{};
    }
    void paragraphs()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, paragraphs);
        NewsModel article;
        article.body = body;
        QCOMPARE(article.paragraphs(), paragraphs);
        // The excerpt is the first paragraph, or an empty string when there is none, since
        // value(0) on an empty list returns an empty QString.
        QCOMPARE(article.excerpt(), paragraphs.value(0));
    }

    void textsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("readTime");
        QTest::newRow("en news") << u"en"_s << false << u"News"_s << u"Read time: 2 min"_s;
        QTest::newRow("en partner") << u"en"_s << true << u"Partner"_s << u"Read time: 2 min"_s;
        QTest::newRow("mn news") << u"mn"_s << false << u"Мэдээлэл"_s << u"Унших цаг: 2 мин"_s;
        QTest::newRow("mn partner") << u"mn"_s << true << u"Хамтрагч"_s << u"Унших цаг: 2 мин"_s;
    }
    void textsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(bool, partner);
        QFETCH(QString, category);
        QFETCH(QString, readTime);
        // The preferences file is written before LocaleCubit is built, so the cubit starts in that
        // language, as languageCode confirms.
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(u"p.ini"_s));
        QVERIFY(store.write(u"app_locale"_s, language));
        LocaleCubit locale(store);
        QCOMPARE(locale.languageCode(), language);

        NewsModel article;
        article.type = partner ? u"partner"_s : u"news"_s;
        // 151 words give a 2-minute read time, matching the readTime table.
        article.body = words(151);
        QCOMPARE(article.category(), category);
        QCOMPARE(article.readTime(), readTime);
    }

    // Only http and https addresses with a host give a picture source, and an upper-case scheme is
    // lowered. File, qrc, hostless and relative addresses give an empty QUrl.
    void onlyWebPicturesLoad_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QUrl>("source");
        QTest::newRow("https") << u"https://cdn.example/a.png"_s << QUrl(u"https://cdn.example/a.png"_s);
        QTest::newRow("http") << u"http://cdn.example/a.png"_s << QUrl(u"http://cdn.example/a.png"_s);
        QTest::newRow("upper-case scheme") << u"HTTPS://cdn.example/a.png"_s << QUrl(u"https://cdn.example/a.png"_s);
        QTest::newRow("local file") << u"file:///etc/passwd"_s << QUrl();
        QTest::newRow("resource") << u"qrc:/Tovra/root/Main.qml"_s << QUrl();
        QTest::newRow("no host") << u"https:///a.png"_s << QUrl();
        QTest::newRow("relative") << u"/media/news/a.png"_s << QUrl();
    }
    void onlyWebPicturesLoad()
    {
        QFETCH(QString, address);
        QFETCH(QUrl, source);
        NewsModel article;
        article.imageUrl = address;
        QCOMPARE(article.imageSource(), source);
    }

    // copyWith always sets the new status. Articles are kept unless given, and the error is kept
    // unless it is cleared or replaced. An explicitly empty list also counts as given.
    void stateCopyWith()
    {
        NewsModel one;
        one.title = u"One"_s;
        const NewsState loaded{LoadStatus::success, {one}, u"old"_s};
        const NewsState loading = loaded.copyWith(LoadStatus::loading, {.clearError = true});
        QCOMPARE(loading.status, LoadStatus::loading);
        QCOMPARE(loading.articles, loaded.articles);
        QVERIFY(!loading.error);
        const NewsState kept = loaded.copyWith(LoadStatus::failure);
        QCOMPARE(kept.error, std::optional<QString>(u"old"_s));
        const NewsState replaced = loaded.copyWith(LoadStatus::failure, {.error = u"new"_s});
        QCOMPARE(replaced.error, std::optional<QString>(u"new"_s));
        QCOMPARE(replaced.articles, loaded.articles);
        QVERIFY(loaded.copyWith(LoadStatus::success, {.articles = QList<NewsModel>{}}).articles.isEmpty());
    }

    // The launcher opens only http and https, trims blanks first, and refuses every other scheme,
    // an address with no scheme, and empty input.
    void launcherOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://example.org/offer?ref=tovra"_s << true;
        QTest::newRow("http") << u"http://example.org/"_s << true;
        QTest::newRow("surrounding blanks") << u"  https://example.org/  "_s << true;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("mail") << u"mailto:someone@example.org"_s << false;
        QTest::newRow("another program") << u"steam://run/1"_s << false;
        QTest::newRow("no scheme") << u"example.org/offer"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void launcherOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        // Handlers for every scheme in the table, plus the empty scheme, record anything that
        // reaches QDesktopServices, so refused addresses are shown never to reach the system.
        OpenedLinks links({u"http"_s, u"https"_s, u"javascript"_s, u"file"_s, u"mailto"_s, u"steam"_s, QString()});
        LinkLauncher launcher;
        QCOMPARE(launcher.openWebLink(address), opened);
        // Exactly one recorded URL for an opened address, none for a refused one. The recorded URL
        // equals the trimmed address.
        QCOMPARE(links.urls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(links.urls.constFirst(), QUrl(address.trimmed()));
    }
};

// Builds the test's application object and runs the private slots in order, each _data slot before
// its test.
QTEST_MAIN(TestNewsModel)
#include "tst_news_model.moc"
