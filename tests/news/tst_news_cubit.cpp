// The news container over HTTPS against the development service: the seeded feed with the
// pictures the service paints, and what a failed load keeps.

#include "api_client.h"
#include "api_service.h"
#include "cubit/news/news_cubit.h"
#include "dev_service.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Shares one development service across all test functions but builds a fresh client, API layer
// and cubit for each one in init, so no state carries from one test function to the next apart
// from what the service's reset leaves.
class TestNewsCubit : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<ApiService> m_api;
    std::unique_ptr<NewsCubit> m_news;

    // Starts a load and polls for up to 15 seconds until the cubit settles. Either success or
    // failure ends the wait, so each caller must check which one it got.
    void loadAndWait()
    {
        m_news->load();
        QTRY_VERIFY_WITH_TIMEOUT(m_news->status() == LoadStatus::success
                                     || m_news->status() == LoadStatus::failure, 15'000);
    }

    // The answer to a GET of `url`, trusting the service's test CA.
    std::pair<int, QByteArray> fetch(const QUrl &url)
    {
        // A manager apart from the client under test, so pictures are fetched as any HTTPS reader
        // would fetch them, with the service's test CA added to the default roots.
        QNetworkAccessManager network;
        QNetworkRequest request(url);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_service->caCertificates());
        request.setSslConfiguration(ssl);
        QNetworkReply *reply = network.get(request);
        // The spy is made after get() and still sees the signal, because the reply can only finish
        // while wait() runs the event loop. If the wait times out, the status attribute is unset
        // and toInt() gives 0, which fails the caller's compare.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(15'000);
        // Deletion waits for the event loop, so the attribute and body are still readable in the
        // return below.
        reply->deleteLater();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        // Started once for the whole run; errorString says why the service did not come up.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    void init()
    {
        // The exact request counts checked below depend on every test function starting after this
        // reset.
        QVERIFY(m_service->reset());
        m_client = std::make_unique<ApiClient>(
            ApiClient::Config{m_service->baseUrl(), m_service->caCertificates()}, 5s, 5s);
        m_api = std::make_unique<ApiService>(*m_client);
        m_news = std::make_unique<NewsCubit>(*m_api);
    }

    void cleanup()
    {
        // Torn down in reverse order of construction, because NewsCubit holds a reference to
        // ApiService, which in turn was built from *m_client.
        m_news.reset();
        m_api.reset();
        m_client.reset();
    }

    // The seed as the client reads it: newest first, and pictures the service serves itself.
    void loadsTheSeededFeed()
    {
        QCOMPARE(m_news->status(), LoadStatus::initial);
        loadAndWait();
        QCOMPARE(m_news->status(), LoadStatus::success);
        const QList<NewsModel> &articles = m_news->state().articles;
        // The any_of checks below need the seed's variety: at least one partner article and one
        // article each without a picture, a link or a date.
        QVERIFY(articles.size() >= 5);
        QCOMPARE(articles.constFirst().title, u"Tovra VPN 1.1: quicker connections and a clearer home screen"_s);
        QVERIFY(!articles.constFirst().isPartner());
        QVERIFY(std::any_of(articles.begin(), articles.end(), [](const NewsModel &a) { return a.isPartner(); }));
        QVERIFY(std::any_of(articles.begin(), articles.end(), [](const NewsModel &a) { return !a.imageUrl; }));
        QVERIFY(std::any_of(articles.begin(), articles.end(), [](const NewsModel &a) { return !a.linkUrl; }));
        QVERIFY(std::any_of(articles.begin(), articles.end(), [](const NewsModel &a) { return !a.publishedAt; }));

        // The resolved picture address points at the service's own host and port, not at an
        // outside host.
        const QUrl picture = articles.constFirst().imageSource();
        QCOMPARE(picture.host(), m_service->baseUrl().host());
        QCOMPARE(picture.port(), m_service->baseUrl().port());
        const auto [status, bytes] = fetch(picture);
        QCOMPARE(status, 200);
        const QImage image = QImage::fromData(bytes, "PNG");
        QVERIFY(!image.isNull());
        // The painted picture is landscape: wider than it is tall.
        QVERIFY(image.width() > image.height());

        // A path under /media that the seed does not hold is answered with 404.
        const auto [missing, body] = fetch(m_service->baseUrl().resolved(QUrl(u"/media/news/none.png"_s)));
        QCOMPARE(missing, 404);
        // The picture fetches go to /media paths, so the feed itself was requested exactly once.
        QCOMPARE(m_service->requestCount(u"GET"_s, u"/api/v1/news"_s), 1);
    }

    // Two failure rows. One has a service message in the body; the other drops the connection and
    // has no message, so only a non-empty error is required for it.
    void failedLoadKeepsTheArticles_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("message"); // empty: whatever the client makes of it
        QTest::newRow("service message") << 503 << false << u"News is resting."_s;
        QTest::newRow("dropped connection") << 0 << true << QString();
    }
    void failedLoadKeepsTheArticles()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QString, message);
        loadAndWait();
        // The first, successful load sets the articles that the failed load must leave untouched.
        const QList<NewsModel> before = m_news->state().articles;
        QVERIFY(!before.isEmpty());

        // Until cleared: the network layer replays a GET whose connection dropped.
        DevService::Fault fault{.path = u"/api/v1/news"_s, .drop = drop};
        // A status of 0 leaves the fault's status unset.
        if (status)
            fault.status = status;
        if (!message.isEmpty())
            fault.body = QByteArray(R"({"message":")") + message.toUtf8() + "\"}";
        QVERIFY(m_service->addFault(fault));
        loadAndWait();
        QCOMPARE(m_news->status(), LoadStatus::failure);
        QCOMPARE(m_news->state().articles, before);
        QVERIFY(!m_news->error().isEmpty());
        if (!message.isEmpty())
            QCOMPARE(m_news->error(), message);

        // The next load starts without the old error and ends without one.
        QVERIFY(m_service->clearFaults());
        loadAndWait();
        QCOMPARE(m_news->status(), LoadStatus::success);
        QVERIFY(!m_news->state().error);
        QCOMPARE(m_news->state().articles, before);
    }
};

// Runs under a QCoreApplication-based main, with no window system needed.
QTEST_GUILESS_MAIN(TestNewsCubit)
#include "tst_news_cubit.moc"
