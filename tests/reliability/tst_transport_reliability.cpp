// The API client's transport over real HTTPS to the development service: an answer lost on the
// way is never made up for by sending the call again, every changing call carries its own
// idempotency key (kept on its one retry), the connect limit does not count the wait for a free
// connection, the receive limit runs between arrivals, and the 401 paths end after one retry.

#include "signed_in_client.h"

#include "l10n/app_localizations.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Each test drives the signed-in client against the development service, which is reset before
// every test and logs every request it sees. Faults added to the service drop, delay, trickle or
// replace the answers for one path. The checks count logged requests by path, method and status to
// prove how often the client sent each call and with which idempotency key. useClient rebuilds the
// client with other connect and receive limits, so a test that needs them calls it before signing
// in. rawPost goes around the client to test the service's own handling of repeated keys.
const QString entitlementPath = QStringLiteral("/api/v1/auth/entitlement");
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");
const QString loginPath = QStringLiteral("/api/v1/auth/login");

// A plain request with a chosen idempotency key, past the client.
std::pair<int, QByteArray> rawPost(DevService &service, const QString &path, const QByteArray &body,
                                   const QByteArray &key)
{
    // A separate access manager for each call, so no connection state is shared with the client
    // under test. The service's CA is added to the default configuration so its certificate passes
    // verification.
    QNetworkAccessManager network;
    QNetworkRequest request(service.baseUrl().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Idempotency-Key", key);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(service.caCertificates());
    request.setSslConfiguration(ssl);
    QNetworkReply *reply = network.post(request, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waits up to 15 s. If the reply has not finished by then, the status read below is 0 and the
    // body holds only what had arrived.
    finished.wait(15'000);
    // deleteLater only schedules the deletion for the event loop, so the reply can still be read
    // in the return statement.
    reply->deleteLater();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

} // namespace

// Holds one development service for the whole run and one client per test. The service outlives
// every client built on it.
class TestTransportReliability : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<SignedInClient> m_api;

    // Replaces the current client, destroying the old one, with a new one on the same service
    // under the given limits.
    void useClient(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds receiveTimeout)
    {
        m_api = std::make_unique<SignedInClient>(*m_service, connectTimeout, receiveTimeout);
    }

    // Filters the service's request log down to one path and keeps the log's order, so tests can
    // index the first call, its retry and the ones after.
    QList<DevService::Request> requestsTo(const QString &path)
    {
        QList<DevService::Request> found;
        for (const DevService::Request &request : m_service->requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

private Q_SLOTS:
    // Started once for all tests. If it fails, the service's own error text is reported.
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    // Resets the service's state and log before each test. It also fixes the locale to English,
    // which the error-message comparisons depend on. Every test starts with a 5 s / 5 s client
    // unless it swaps it.
    void init()
    {
        S::setLocale(AppLocale::en);
        QVERIFY(m_service->reset());
        useClient(5s, 5s);
    }

    void lostAnswerIsNotSentAgain_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("times"); // how many answers are lost; 0: all

        const QString password = m_service->demoAccount().password;
        // The address carries the current time in milliseconds, so each run registers an address
        // of its own.
        QTest::newRow("registration, one answer lost")
            << QStringLiteral("/api/v1/auth/register")
            << QJsonObject{{"email", QStringLiteral("new-%1@tovra.mn").arg(QDateTime::currentMSecsSinceEpoch())},
                           {"password", QStringLiteral("a-new-password")}}
            << 1;
        QTest::newRow("password recovery, one answer lost")
            << QStringLiteral("/api/v1/auth/forgot-password") << QJsonObject{{"email", "demo@tovra.mn"}} << 1;
        // Sign-in and refresh lose every answer, so even repeated sending would never get one
        // back. A single logged request shows that no second one was made.
        QTest::newRow("sign-in, every answer lost")
            << loginPath << QJsonObject{{"email", "demo@tovra.mn"}, {"password", password}} << 0;
        QTest::newRow("refresh, every answer lost")
            << refreshPath << QJsonObject{{"refresh_token", "whatever"}} << 0;
    }

    void lostAnswerIsNotSentAgain()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, times);
        // The dropped answer leaves the client with a transport failure and no HTTP status.
        QVERIFY(m_service->addFault({.path = path, .drop = true, .times = times}));

        const auto call = track(m_api->client.post(path, JsonBody(body), false, false));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->message, QStringLiteral("A network error occurred."));
        QCOMPARE(call->error->statusCode, std::nullopt);
        // Exactly one logged request proves the client did not send the call again after the
        // answer was lost.
        QCOMPARE(requestsTo(path).size(), 1);
        // For recovery, the service's output also shows the mail went out exactly once, so the
        // single call still took effect.
        if (path.endsWith(u"forgot-password"))
            QCOMPARE(m_service->output().count(QStringLiteral("mail to demo@tovra.mn")), 1);
    }

    void everyChangingCallHasItsOwnKeyKeptOnItsRetry()
    {
        QVERIFY(m_api->signIn());
        // Expiring the tokens makes the first deletion answer 401, which forces the
        // refresh-and-retry path.
        QVERIFY(m_service->expireAccessTokens());
        const QString revoke = QStringLiteral("/api/v1/auth/sessions/no-such-session");
        // The session does not exist, so both deletions end in 404 once the retry is through. Only
        // the status is checked, not success.
        const auto first = track(m_api->client.del(revoke));
        AWAIT_OUTCOME(first);
        const auto second = track(m_api->client.del(revoke));
        AWAIT_OUTCOME(second);
        QCOMPARE(first->error->statusCode, std::optional(404));
        QCOMPARE(second->error->statusCode, std::optional(404));

        // 401, refresh, retry; then the second call on its own.
        const QList<DevService::Request> revokes = requestsTo(revoke);
        // Three entries: the first call's 401, its retry after the refresh, and the second call.
        // The retry must reuse the first key, while the second call gets a new one.
        QCOMPARE(revokes.size(), 3);
        QCOMPARE(revokes[0].status, 401);
        QVERIFY(!revokes[0].idempotencyKey.isEmpty());
        QCOMPARE(revokes[1].idempotencyKey, revokes[0].idempotencyKey);
        QVERIFY(revokes[2].idempotencyKey != revokes[0].idempotencyKey);
        const QList<DevService::Request> refreshes = requestsTo(refreshPath);
        // The refresh is a changing call in its own right, so it carries a key distinct from the
        // deletion it serves.
        QCOMPARE(refreshes.size(), 1);
        QVERIFY(!refreshes[0].idempotencyKey.isEmpty());
        QVERIFY(refreshes[0].idempotencyKey != revokes[0].idempotencyKey);
        // Reading changes nothing and needs no key.
        const auto read = track(m_api->client.get(entitlementPath));
        AWAIT_OUTCOME(read);
        QCOMPARE(requestsTo(entitlementPath).value(0).idempotencyKey, QString());
    }

    void serviceAnswersARepeatedKeyWithTheFirstAnswer()
    {
        // The service was reset before this test, so the first registration of this address
        // succeeds.
        const QString path = QStringLiteral("/api/v1/auth/register");
        const QByteArray body = QJsonDocument(QJsonObject{{"email", "repeat@tovra.mn"}, {"password", "a-new-password"}})
                                    .toJson(QJsonDocument::Compact);
        // The first call gets 201. The same key with the same body replays that answer. A new key
        // is a new call and meets the address that is now registered. The first key with a
        // different body (one trailing space) is refused.
        const auto first = rawPost(*m_service, path, body, "key-1");
        const auto repeat = rawPost(*m_service, path, body, "key-1");
        const auto fresh = rawPost(*m_service, path, body, "key-2");
        const auto misused = rawPost(*m_service, path, body + " ", "key-1");
        QCOMPARE(first.first, 201);
        // Comparing the pairs checks both the status and the body, so the replay must match byte
        // for byte.
        QCOMPARE(repeat, first);
        QCOMPARE(fresh.first, 409); // a new call: the address is taken now
        QCOMPARE(misused.first, 422);

        const QList<DevService::Request> log = requestsTo(path);
        QCOMPARE(log.size(), 4);
        // The log marks which answers were replays; only the second request was served from the
        // stored answer.
        QCOMPARE(log[0].replayed, false);
        QCOMPARE(log[1].replayed, true);
        QCOMPARE(log[2].replayed, false);
    }

    void waitingForAFreeConnectionIsNotConnecting()
    {
        // Two rounds of requests: the second waits for the first round's connections (a few per
        // host) longer than the connect limit, and must not count that wait.
        useClient(3s, 15s);
        QVERIFY(m_api->signIn());
        QVERIFY(m_service->addFault({.path = entitlementPath, .delayMs = 4000}));
        QList<std::shared_ptr<TaskOutcome<QJsonObject>>> calls;
        // Twelve calls are started at once, so some of them must wait in the queue.
        for (int i = 0; i < 12; ++i)
            calls.append(track(m_api->client.get(entitlementPath)));
        for (const auto &call : std::as_const(calls)) {
            QTRY_VERIFY_WITH_TIMEOUT(call->done, 30'000);
            QVERIFY2(!call->error, call->error ? call->error->what() : "");
        }
        // All twelve reached the service and got 200: none failed at the connect limit and none
        // was sent twice.
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath, 200), 12);
    }

    void receiveLimitRunsBetweenArrivals()
    {
        // Pieces 300 ms apart under a 1.5 s limit: over two seconds in all.
        useClient(5s, 1500ms);
        QJsonArray servers;
        // Fifty entries give the service a body it sends in 300 ms pieces, a longer stream than
        // the 1.5 s limit.
        for (int i = 0; i < 50; ++i)
            servers.append(QJsonObject{{"id", QStringLiteral("server-%1").arg(i)}});
        const QByteArray body = QJsonDocument(QJsonObject{{"data", servers}}).toJson(QJsonDocument::Compact);
        QVERIFY(m_service->addFault({.path = QStringLiteral("/api/v1/servers"), .status = 200, .body = body, .trickleMs = 300}));

        QElapsedTimer clock;
        clock.start();
        const auto call = track(m_api->client.get(QStringLiteral("/api/v1/servers")));
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 15'000);
        QVERIFY2(!call->error, call->error ? call->error->what() : "");
        // The call succeeded even though it took longer than the limit, which shows the limit
        // restarted with each piece instead of covering the whole body.
        QVERIFY(clock.elapsed() > 1500);
        // All fifty entries parsed, so the body arrived complete.
        QCOMPARE(call->value->value(QLatin1String("data")).toArray().size(), 50);
    }

    void renewedTokenIsRetriedWithoutASecondRefresh()
    {
        QVERIFY(m_api->signIn());
        QVERIFY(m_service->expireAccessTokens());
        // The first request's 401 comes back only after another request has renewed the token.
        QVERIFY(m_service->addFault({.path = entitlementPath, .delayMs = 4000, .times = 1}));
        const auto slow = track(m_api->client.get(entitlementPath));
        // Waits until the service has logged the slow request, so it left with the expired token
        // before the quick call starts.
        QTRY_COMPARE(requestsTo(entitlementPath).size(), 1);
        // The quick call also meets the expired token. It refreshes once and succeeds while the
        // slow answer is still held back.
        const auto quick = track(m_api->client.get(QStringLiteral("/api/v1/servers")));
        AWAIT_OUTCOME(quick);
        QVERIFY2(!quick->error, quick->error ? quick->error->what() : "");
        QCOMPARE(m_api->refreshCalls, 1);
        QVERIFY(!slow->done);

        // When the slow 401 arrives, the token has been renewed since that request left. The
        // client therefore retries with the new token instead of refreshing again.
        AWAIT_OUTCOME(slow);
        QVERIFY2(!slow->error, slow->error ? slow->error->what() : "");
        QCOMPARE(m_api->refreshCalls, 1);
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), refreshPath), 1);
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath, 401), 1);
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath, 200), 1);
        // There is no unauthorized report, so the session survived.
        QVERIFY(m_api->unauthorized.isEmpty());
    }

    void stillUnauthorizedAfterARefreshEndsAfterOneRetry()
    {
        QVERIFY(m_api->signIn());
        // No times value is given, and the counts below expect both entitlement requests to
        // receive this 401.
        QVERIFY(m_service->addFault({.path = entitlementPath, .status = 401,
                                     .body = QByteArray(R"({"message":"Not for you."})")}));
        const auto call = track(m_api->client.get(entitlementPath));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->statusCode, std::optional(401));
        QCOMPARE(call->error->message, QStringLiteral("Not for you."));
        // One refresh succeeds and the retry is refused again, and the client stops there. The
        // result is two GETs and one refresh, with the service's message passed to both the error
        // and the single unauthorized report.
        QCOMPARE(m_api->refreshCalls, 1);
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), refreshPath, 200), 1);
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath), 2);
        QCOMPARE(m_api->unauthorized, QStringList{QStringLiteral("Not for you.")});
    }
};

QTEST_GUILESS_MAIN(TestTransportReliability)
#include "tst_transport_reliability.moc"
