// The News tab in the real window at its minimum size, against the development service: the feed
// with its pictures, an article's page, the feed's empty and failed states, and which links reach
// the system. With TOVRA_SHOTS_DIR set it saves the tab and an article in both languages.

#include "../signin/qml_harness.h"
#include "app_window.h"
#include "dev_service.h"
#include "opened_links.h"
#include "quick_items.h"

#include <QQuickItem>
#include <QTcpServer>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

class TestNewsTab : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    AppWindow m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<OpenedLinks> m_opened;

    QQuickItem *find(const QString &name) const { return quickitems::find(m_window, name); }
    static QString text(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

    void click(const QString &name)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = find(name)), qPrintable(name));
        quickitems::click(item);
    }

    void start(const QString &language)
    {
        m_app.open(language, {1020, 680});
        m_window = m_app.window();
        QVERIFY(m_window);
    }

    void openNews()
    {
        const auto demo = m_service->demoAccount();
        m_app.root()->auth()->login(demo.email, demo.password);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"homePage"_s), 15'000);
        click(u"menuNews"_s);
        QTRY_VERIFY(find(u"newsPage"_s));
    }

    // A feed of the given articles in place of the seed, for the next request only.
    void serveFeed(const QByteArray &articles)
    {
        QVERIFY(m_service->addFault({.path = u"/api/v1/news"_s, .status = 200,
                                     .body = QByteArray(R"({"data":)") + articles + "}", .times = 1}));
    }


    // Whether the item or one of its shown descendants has this text.
    static bool showsText(QQuickItem *item, const QString &wanted)
    {
        if (!item || !item->isVisible())
            return false;
        if (text(item) == wanted)
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.begin(), children.end(),
                           [&](QQuickItem *child) { return showsText(child, wanted); });
    }

    // The titles of the grid's cards with whether each shows its picture.
    QHash<QString, bool> cardPictures() const
    {
        QHash<QString, bool> result;
        for (QQuickItem *card : quickitems::all(m_window, u"newsCard"_s)) {
            QList<QQuickItem *> titles;
            QList<QQuickItem *> pictures;
            quickitems::collect(card, u"newsCardTitle"_s, true, titles);
            quickitems::collect(card, u"newsPicture"_s, true, pictures);
            if (!titles.isEmpty())
                result.insert(text(titles.constFirst()), !pictures.isEmpty());
        }
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display (run under xvfb-run)");
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
        m_opened = std::make_unique<OpenedLinks>(QStringList{u"http"_s, u"https"_s, u"javascript"_s, u"file"_s});
    }

    void init()
    {
        QVERIFY(m_service->reset());
        m_opened->urls.clear();
    }

    void cleanup()
    {
        m_app.close();
        m_window = nullptr;
    }

    void cleanupTestCase() { m_opened.reset(); }

    void feedAndArticle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("readMore");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("linkButton");
        QTest::newRow("en") << u"en"_s << u"News"_s << u"More articles"_s << u"Read more"_s
                            << u"2025.06.12  ·  Read time: 2 min"_s << u"View more"_s;
        QTest::newRow("mn") << u"mn"_s << u"Мэдээ"_s << u"Бусад нийтлэл"_s << u"Дэлгэрэнгүй унших"_s
                            << u"2025.06.12  ·  Унших цаг: 2 мин"_s << u"Дэлгэрэнгүй үзэх"_s;
    }
    // The newest article leads as the feature card with its picture; the others follow in the
    // grid, a picture that cannot be loaded leaving its placeholder; the feature opens its page.
    void feedAndArticle()
    {
        QFETCH(QString, language);
        QFETCH(QString, heading);
        QFETCH(QString, more);
        QFETCH(QString, readMore);
        QFETCH(QString, meta);
        QFETCH(QString, linkButton);
        start(language);
        openNews();

        QQuickItem *feature = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((feature = find(u"featureCard"_s)), 15'000);
        const QString newest = u"Tovra VPN 1.1: quicker connections and a clearer home screen"_s;
        QCOMPARE(text(find(u"featureTitle"_s)), newest);
        QCOMPARE(text(find(u"moreArticlesHeading"_s)), more);
        QCOMPARE(text(find(u"readMoreButton"_s)), readMore);
        QVERIFY(showsText(find(u"newsHead"_s), heading));

        // The feature comes first, the grid below it.
        QTRY_VERIFY(!quickitems::all(m_window, u"newsCard"_s).isEmpty());
        const QList<QQuickItem *> cards = quickitems::all(m_window, u"newsCard"_s);
        QVERIFY(cards.constFirst()->mapToScene({0, 0}).y() > feature->mapToScene({0, 0}).y() + feature->height());
        QVERIFY(!cardPictures().contains(newest));

        // Pictures come from the service over HTTPS; the one it does not have leaves the glyph.
        QTRY_VERIFY_WITH_TIMEOUT(find(u"featurePicture"_s)->property("ready").toBool(), 15'000);
        QTRY_VERIFY_WITH_TIMEOUT(cardPictures().value(u"How we keep your connection private"_s), 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(u"GET"_s, u"/media/news/archived.png"_s, 404), 1, 15'000);
        QCOMPARE(cardPictures().value(u"Student discount on language courses"_s, true), false);
        QCOMPARE(cardPictures().value(u"Co-working day pass at Hub Ulaanbaatar"_s, true), false);
        m_app.shot(u"news-tab"_s, find(u"newsPage"_s));

        click(u"featureTitle"_s);
        QTRY_VERIFY(find(u"newsDetail"_s));
        QCOMPARE(text(find(u"newsDetailTitle"_s)), newest);
        QCOMPARE(text(find(u"newsDetailMeta"_s)), meta);
        QCOMPARE(text(find(u"newsLinkButton"_s)), linkButton);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"coverPicture"_s)->property("ready").toBool(), 15'000);
        m_app.shot(u"news-article"_s, find(u"newsDetail"_s));

        click(u"newsDetailBack"_s);
        QTRY_VERIFY(!find(u"newsDetail"_s));
        QVERIFY(find(u"featureCard"_s));
        QCOMPARE(m_service->requestCount(u"GET"_s, u"/api/v1/news"_s), 1);
    }

    // An article without picture, date or link: the placeholder cover, the read time alone, no
    // link button.
    void bareArticle()
    {
        start(u"en"_s);
        serveFeed(R"([{"title":"Only words","body":"One.\n\nTwo.","published_at":"soon"},
                      {"title":"Second","type":"partner"}])");
        openNews();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"featureCard"_s), 15'000);
        QCOMPARE(text(find(u"featureMeta"_s)), u"Read time: 1 min"_s);
        click(u"featureTitle"_s);
        QTRY_VERIFY(find(u"newsDetail"_s));
        QCOMPARE(text(find(u"newsDetailMeta"_s)), u"Read time: 1 min"_s);
        QVERIFY(find(u"newsCover"_s));
        QVERIFY(!find(u"coverPicture"_s)->property("ready").toBool());
        QVERIFY(!find(u"newsLinkButton"_s));
        m_app.shot(u"news-article-bare"_s, find(u"newsDetail"_s));
    }

    void emptyAndFailedFeeds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("retry");
        QTest::newRow("one article") << 200 << QByteArray(R"({"data":[{"title":"Alone","body":"Just me."}]})")
                                     << QString() << false;
        QTest::newRow("no articles") << 200 << QByteArray(R"({"data":[]})") << u"No news yet."_s << false;
        QTest::newRow("failure") << 503 << QByteArray(R"({"message":"News is resting."})")
                                 << u"News is resting."_s << true;
    }
    // One article: the feature and the "Next article" card, no grid. None: a card saying so. A
    // failure: the service's message and Retry, which loads the feed.
    void emptyAndFailedFeeds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, retry);
        start(u"en"_s);
        QVERIFY(m_service->addFault({.path = u"/api/v1/news"_s, .status = status, .body = body, .times = 1}));
        openNews();
        if (message.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(find(u"featureCard"_s), 15'000);
            QVERIFY(find(u"nextArticleCard"_s));
            QVERIFY(!find(u"newsCard"_s));
            QVERIFY(!find(u"moreArticlesHeading"_s));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(find(u"newsEmptyCard"_s), 15'000);
        QCOMPARE(text(find(u"newsEmptyText"_s)), message);
        QCOMPARE(find(u"newsRetry"_s) != nullptr, retry);
        QVERIFY(!find(u"featureCard"_s));
        if (!retry)
            return;
        m_app.shot(u"news-failed"_s, find(u"newsPage"_s));
        click(u"newsRetry"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"featureCard"_s), 15'000);
        QVERIFY(!find(u"newsEmptyCard"_s));
    }

    void linksOpenOnlyOnTheWeb_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://partners.example/offer?ref=tovra"_s << true;
        QTest::newRow("javascript") << u"javascript:alert(document.cookie)"_s << false;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    }
    // The link button hands a web address to the system; anything else never reaches it and the
    // page says the link could not be opened.
    void linksOpenOnlyOnTheWeb()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        start(u"en"_s);
        serveFeed(QByteArray(R"([{"title":"Offer","type":"partner","body":"Come.","link_url":")")
                  + link.toUtf8() + "\"}]");
        openNews();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"featureCard"_s), 15'000);
        click(u"featureTitle"_s);
        QTRY_VERIFY(find(u"newsLinkButton"_s));
        QCOMPARE(text(find(u"newsLinkButton"_s)), u"Contact partner"_s);
        click(u"newsLinkButton"_s);
        if (opened) {
            QTRY_COMPARE(m_opened->urls, QList<QUrl>{QUrl(link)});
            QVERIFY(!find(u"floatingNotice"_s));
        } else {
            QTRY_VERIFY(find(u"floatingNotice"_s));
            QCOMPARE(find(u"floatingNotice"_s)->property("text").toString(), u"Could not open the link."_s);
            QVERIFY(m_opened->urls.isEmpty());
        }
    }

    // The feed's texts are shown as they are: markup in a title or body is not laid out, and a
    // picture it names is never fetched (a listener stands in for that picture's host).
    void serviceTextsAreNeverMarkup()
    {
        QTcpServer pictureHost;
        QVERIFY(pictureHost.listen(QHostAddress::LocalHost));
        const QByteArray picture = "<img src=\\\"http://127.0.0.1:" + QByteArray::number(pictureHost.serverPort()) + "/p.png\\\">";
        start(u"en"_s);
        serveFeed("[{\"title\":\"<b>Bold</b>" + picture + "\",\"body\":\"<i>Body</i>" + picture + "\"}]");
        openNews();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"featureCard"_s), 15'000);
        click(u"featureTitle"_s);
        QTRY_VERIFY(find(u"newsDetail"_s));

        QList<QQuickItem *> marked;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->isVisible() && item->inherits("QQuickText") && text(item).contains(u"<img"_s))
                marked.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(m_window->contentItem());
        QVERIFY2(marked.size() >= 2, "the title and the body are on the page");
        for (QQuickItem *item : marked)
            QVERIFY2(item->property("textFormat").toInt() == Qt::PlainText, qPrintable(text(item)));
        QVERIFY(!pictureHost.hasPendingConnections());
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("760") << 760 << false;
        QTest::newRow("761") << 761 << true;
    }
    // Two columns from 761 of width, each (width - 16) / 2; one column otherwise.
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QmlHarness harness(engine);
        QQuickWindow *window = harness.load(
            "Window { width: 1000; height: 500\n"
            "  readonly property var article: ({ title: 'A', excerpt: 'B', category: 'News',"
            "                                    isPartner: false, imageSource: '' })\n"
            "  NewsGrid { objectName: 'grid'; width: " + QByteArray::number(width)
            + "; articles: [article, article, article] } }");
        QVERIFY(window);
        const QList<QQuickItem *> cards = quickitems::all(window, u"newsCard"_s);
        QVERIFY(cards.size() == 3);
        const QPointF first = cards[0]->mapToScene({0, 0});
        const QPointF second = cards[1]->mapToScene({0, 0});
        if (twoColumns) {
            QCOMPARE(cards[0]->width(), (width - 16) / 2.0);
            QCOMPARE(second.y(), first.y());
            QCOMPARE(second.x(), first.x() + cards[0]->width() + 16);
            QCOMPARE(cards[2]->mapToScene({0, 0}).y(), first.y() + cards[0]->height() + 12);
        } else {
            QCOMPARE(cards[0]->width(), qreal(width));
            QCOMPARE(second.x(), first.x());
            QCOMPARE(second.y(), first.y() + cards[0]->height() + 12);
        }
    }
};

QTEST_MAIN(TestNewsTab)
#include "tst_news_tab.moc"
