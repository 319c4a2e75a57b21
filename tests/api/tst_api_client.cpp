// ApiClient against a real tovra-devservice over HTTPS: the shared token refresh, session
// changes, message extraction and the mapping of transport failures.

#include "signed_in_client.h"

#include "l10n/app_localizations.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The authenticated GET used by most tests: its 401s, delays and faults drive the refresh, retry
// and sign-out paths of ApiClient.
const QString entitlementPath = QStringLiteral("/api/v1/auth/entitlement");
// A 401 on this path must neither start a refresh nor end the session, as
// unauthorizedRefreshStartsNoRefresh checks.
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// Long enough for both 401s to arrive while it runs.
QCoro::Task<std::optional<QString>> refreshWithoutToken(int *calls)
{
    // Counted so the test can assert that two waiting requests caused a single refresh.
    ++*calls;
    co_await QCoro::sleepFor(300ms);
    // Yields no token, so every request waiting on this refresh has to fail;
    // twoWaitersOnARefreshWithoutToken checks how the two failures differ.
    co_return std::nullopt;
}

} // namespace

// Each test gets a fresh SignedInClient from init(); tests that need a session call signIn()
// themselves, and because signIn() resets the service, request counts start at zero after the
// login.
class TestApiClient : public QObject
{
    Q_OBJECT

private:
    // Started once for the whole case; only its recorded state is reset between tests.
    std::unique_ptr<DevService> m_service;
    // Recreated per test so callbacks, counters, the refresh token and the installed token never
    // carry over.
    std::unique_ptr<SignedInClient> m_api;

    // The development service's base URL and CA certificates, for tests that build their own
    // ApiClient with other timeouts or ports.
    ApiClient::Config config() const
    {
        return ApiClient::Config{m_service->baseUrl(), m_service->caCertificates()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If the service failed to start, the case fails here with the service's own error text.
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    void init()
    {
        // Set per test, not once, because errorMessages switches some rows to Mongolian; this puts
        // English back for the next test.
        S::setLocale(AppLocale::en);
        // Clears what the previous test left on the service before a new client is built.
        QVERIFY(m_service->reset());
        m_api = std::make_unique<SignedInClient>(*m_service, 5s, 5s);
    }

    void concurrentUnauthorizedShareOneRefresh()
    {
        QVERIFY(m_api->signIn());
        // Every access token now draws a 401, so each of the three GETs below fails once before it
        // can succeed.
        QVERIFY(m_service->expireAccessTokens());
        QList<std::shared_ptr<TaskOutcome<QJsonObject>>> calls;
        for (int i = 0; i < 3; ++i)
            calls.append(track(m_api->client.get(entitlementPath)));
        for (const auto &call : calls) {
            AWAIT_OUTCOME(call);
            QVERIFY2(!call->error, call->error ? call->error->what() : "");
            QVERIFY(call->value->value(QLatin1String("entitlement")).isObject());
        }
        // Three 401s, one refresh: the later requests wait on the refresh already running instead
        // of starting their own.
        QCOMPARE(m_api->refreshCalls, 1);
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), refreshPath), 1);
        // Three 401s plus three 200s means each request was retried exactly once, with the
        // refreshed token.
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath, 401), 3);
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath, 200), 3);
        QVERIFY(m_api->unauthorized.isEmpty());
    }

    void twoWaitersOnARefreshWithoutToken()
    {
        QVERIFY(m_api->signIn());
        // Replaces the refresh installed by signIn() with one that sleeps and then yields no
        // token.
        m_api->client.onRefreshToken = [this] { return refreshWithoutToken(&m_api->refreshCalls); };
        QVERIFY(m_service->expireAccessTokens());
        const auto first = track(m_api->client.get(entitlementPath));
        const auto second = track(m_api->client.get(entitlementPath));
        AWAIT_OUTCOME(first);
        AWAIT_OUTCOME(second);
        QVERIFY(first->error && second->error);

        // The first to resume fails with its own 401 and ends the session; the other sees the
        // account change and stays quiet. Which request resumes first is up to the network.
        const bool firstResumedFirst = first->error->statusCode.has_value();
        const ApiException &own = firstResumedFirst ? *first->error : *second->error;
        const ApiException &changed = firstResumedFirst ? *second->error : *first->error;
        // Only the request that resumed first keeps the service's 401 and triggers onUnauthorized,
        // which is why exactly one message is recorded below.
        QCOMPARE(own.statusCode, 401);
        QCOMPARE(own.message, QStringLiteral("Access token expired."));
        QCOMPARE(changed.statusCode, std::nullopt);
        QCOMPARE(changed.message, QStringLiteral("Session changed"));
        QCOMPARE(changed.code, QStringLiteral("SESSION_CHANGED"));
        QCOMPARE(m_api->refreshCalls, 1);
        QCOMPARE(m_api->unauthorized, QStringList{QStringLiteral("Access token expired.")});
    }

    // The retry after a refresh is the last try: a second 401 ends the session instead of
    // refreshing again (which, against a service that keeps refusing, would never end).
    void retryAfterRefreshNeverRefreshesAgain()
    {
        QVERIFY(m_api->signIn());
        DevService::Fault refused;
        refused.path = entitlementPath;
        refused.status = 401;
        refused.body = R"({"message":"Access token expired."})";
        refused.times = 2; // the first try and its retry; a third try would succeed
        QVERIFY(m_service->addFault(refused));

        const auto call = track(m_api->client.get(entitlementPath));
        AWAIT_OUTCOME(call);
        // Checked before the exact counts so that a second refresh or an endless retry shows a
        // readable reason.
        QVERIFY2(m_api->refreshCalls <= 1, "the retry after a refresh refreshed a second time");
        QVERIFY2(call->error, "the retry after a refresh was followed by another retry");
        QCOMPARE(call->error->statusCode, 401);
        QCOMPARE(m_api->refreshCalls, 1);
        // Two GETs, the first try and its retry; since a third try would have succeeded, its
        // absence shows the client did not refresh again.
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath), 2);
        QCOMPARE(m_api->unauthorized, QStringList{QStringLiteral("Access token expired.")});
    }

    void unauthorizedRefreshStartsNoRefresh()
    {
        QVERIFY(m_api->signIn());
        DevService::Fault refused;
        refused.path = refreshPath;
        refused.status = 401;
        refused.body = R"({"message":"Refresh token revoked."})";
        QVERIFY(m_service->addFault(refused));

        // Called with the defaults (refresh and sign-out allowed): the path alone forbids both.
        const JsonBody body{{QStringLiteral("refresh_token"), m_api->refreshToken}};
        // Posts straight to the refresh route through the generic post, the way any caller could.
        const auto call = track(m_api->client.post(refreshPath, body));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->statusCode, 401);
        QCOMPARE(call->error->message, QStringLiteral("Refresh token revoked."));
        // No refresh and no sign-out: a 401 from the refresh route itself only fails this one
        // call.
        QCOMPARE(m_api->refreshCalls, 0);
        QVERIFY(m_api->unauthorized.isEmpty());
        // Sent once and never retried.
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), refreshPath), 1);
    }

    void answerAfterSignOutIsSessionChanged()
    {
        QVERIFY(m_api->signIn());
        DevService::Fault slow;
        slow.path = entitlementPath;
        slow.delayMs = 300;
        QVERIFY(m_service->addFault(slow));

        const auto call = track(m_api->client.get(entitlementPath));
        // Signs out while the 300 ms delay holds the answer, so the answer arrives for a session
        // that no longer exists.
        m_api->client.clearToken();
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->message, QStringLiteral("Session changed"));
        QCOMPARE(call->error->code, QStringLiteral("SESSION_CHANGED"));
        // No status code, because the failure is the client's verdict on a stale answer, not the
        // service's reply.
        QCOMPARE(call->error->statusCode, std::nullopt);
        // The service did answer it successfully.
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), entitlementPath, 200), 1);
    }

    // No signIn() here: the request leaves without any token.
    void requestWithoutTokenOutlivesAccountChange()
    {
        DevService::Fault slow;
        slow.path = QStringLiteral("/api/v1/auth/forgot-password");
        slow.delayMs = 200;
        QVERIFY(m_service->addFault(slow));
        const JsonBody body{{QStringLiteral("email"), QStringLiteral("nobody@example.com")}};
        const auto call = track(m_api->client.post(slow.path, body));
        // Installs a token for another account while the request is in flight.
        m_api->client.setToken(QStringLiteral("token-of-another-account"));
        AWAIT_OUTCOME(call);
        // Succeeds: a change of account only voids answers to requests that carried a token.
        QVERIFY2(!call->error, call->error ? call->error->what() : "");
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("mongolian");
        QTest::addColumn<int>("expectedStatus"); // -1: none
        QTest::addColumn<QString>("expectedMessage");
        QTest::addColumn<QString>("expectedCode");

        // The content type for most rows; the non-JSON rows use text/html instead.
        const QByteArray json = "application/json";
        // An empty "message" is passed over and "detail" is used instead.
        QTest::newRow("empty message, then detail")
            << 404 << QByteArray(R"({"message":"","detail":"No such plan."})") << json << false << false
            << 404 << QStringLiteral("No such plan.") << QString();
        // A "message" that is not text and an empty "error" are both passed over, and "msg" is
        // used.
        QTest::newRow("message that is not text is passed over")
            << 400 << QByteArray(R"({"message":{"text":"x"},"error":"","msg":"Use this."})") << json
            << false << false << 400 << QStringLiteral("Use this.") << QString();
        // With no body at all the text is generic but names the status code; the next row gives
        // the same text in Mongolian.
        QTest::newRow("422 without body")
            << 422 << QByteArray() << json << false << false << 422
            << QStringLiteral("An error occurred (code 422).") << QString();
        QTest::newRow("422 without body, Mongolian")
            << 422 << QByteArray() << json << false << true << 422
            << QStringLiteral("Алдаа гарлаа (код 422).") << QString();
        QTest::newRow("503 with error and code")
            << 503 << QByteArray(R"({"error":"Down for maintenance.","code":"MAINTENANCE"})") << json
            << false << false << 503 << QStringLiteral("Down for maintenance.")
            << QStringLiteral("MAINTENANCE");
        QTest::newRow("409 device limit keeps the code")
            << 409 << QByteArray(R"({"message":"Device limit reached.","code":"DEVICE_LIMIT"})") << json
            << false << false << 409 << QStringLiteral("Device limit reached.")
            << QStringLiteral("DEVICE_LIMIT");
        QTest::newRow("empty code is no code")
            << 400 << QByteArray(R"({"message":"Bad.","code":""})") << json << false << false << 400
            << QStringLiteral("Bad.") << QString();
        // A body that is not JSON falls back to the generic network error even though a status
        // code came back.
        QTest::newRow("502 that is not JSON")
            << 502 << QByteArray("<html>Bad gateway</html>") << QByteArray("text/html") << false
            << false << 502 << QStringLiteral("A network error occurred.") << QString();
        QTest::newRow("502 that is not JSON, Mongolian")
            << 502 << QByteArray("<html>Bad gateway</html>") << QByteArray("text/html") << false
            << true << 502 << QStringLiteral("Сүлжээний алдаа гарлаа.") << QString();
        // The code survives even when no message does.
        QTest::newRow("500 without a message")
            << 500 << QByteArray(R"({"code":"INTERNAL"})") << json << false << false << 500
            << QStringLiteral("A network error occurred.") << QStringLiteral("INTERNAL");
        QTest::newRow("500 without a body")
            << 500 << QByteArray() << json << false << false << 500
            << QStringLiteral("A network error occurred.") << QString();
        // A dropped connection never got a status, hence -1, which maps to no status code.
        QTest::newRow("dropped connection")
            << 0 << QByteArray() << json << true << false << -1
            << QStringLiteral("A network error occurred.") << QString();
    }

    void errorMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, drop);
        QFETCH(bool, mongolian);
        QFETCH(int, expectedStatus);
        QFETCH(QString, expectedMessage);
        QFETCH(QString, expectedCode);

        QVERIFY(m_api->signIn());
        DevService::Fault fault;
        fault.path = entitlementPath;
        // A dropped connection carries no status, body or content type, so only the drop flag is
        // set.
        if (drop) {
            fault.drop = true;
        } else {
            fault.status = status;
            fault.body = body;
            fault.contentType = contentType;
        }
        QVERIFY(m_service->addFault(fault));
        // Switched after the fault is added and before the call, so only the client's own fallback
        // texts change language.
        if (mongolian)
            S::setLocale(AppLocale::mn);

        const auto call = track(m_api->client.get(entitlementPath));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->message, expectedMessage);
        // -1 in the table stands for no status code at all.
        QCOMPARE(call->error->statusCode,
                 expectedStatus < 0 ? std::nullopt : std::optional<int>(expectedStatus));
        // An empty expected code means the error must carry no code, matching the "empty code is
        // no code" row.
        QCOMPARE(call->error->code,
                 expectedCode.isEmpty() ? std::nullopt : std::optional<QString>(expectedCode));
        // Only a 401 may refresh or end the session.
        QCOMPARE(m_api->refreshCalls, 0);
        QVERIFY(m_api->unauthorized.isEmpty());
        // The token is still installed, so none of these failures signed the user out.
        QVERIFY(m_api->client.hasToken());
    }

    void successBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<QJsonObject>("expected");

        // Only a JSON object is passed through as is; a list, an empty body or a body cut short
        // each come back as an empty object without an error.
        QTest::newRow("object") << QByteArray(R"({"a":1})") << false << QJsonObject{{"a", 1}};
        QTest::newRow("list") << QByteArray("[1,2,3]") << false << QJsonObject{};
        QTest::newRow("empty") << QByteArray() << false << QJsonObject{};
        QTest::newRow("cut short") << QByteArray() << true << QJsonObject{};
    }

    void successBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        QFETCH(QJsonObject, expected);

        // No sign-in here: the client sends this request without a token.
        DevService::Fault fault;
        fault.path = QStringLiteral("/api/v1/servers");
        fault.status = 200;
        fault.body = body;
        fault.malformed = malformed;
        QVERIFY(m_service->addFault(fault));
        const auto call = track(m_api->client.get(fault.path));
        AWAIT_OUTCOME(call);
        QVERIFY2(!call->error, call->error ? call->error->what() : "");
        QCOMPARE(*call->value, expected);
    }

    void timeOutHasNoStatus()
    {
        // Connect limit 5 s, receive limit 300 ms, against an answer held for 3000 ms, so the
        // receive limit must fire first.
        ApiClient client(config(), 5s, 300ms);
        DevService::Fault slow;
        slow.path = QStringLiteral("/api/v1/servers");
        slow.delayMs = 3000;
        QVERIFY(m_service->addFault(slow));

        QElapsedTimer elapsed;
        elapsed.start();
        const auto call = track(client.get(slow.path));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->message, QStringLiteral("The server did not respond. Please try again."));
        QCOMPARE(call->error->statusCode, std::nullopt);
        QCOMPARE(call->error->code, std::nullopt);
        // Under 2500 ms shows the call ended at the receive limit rather than waiting out the 3000
        // ms delay.
        QVERIFY(elapsed.elapsed() < 2500);
    }

    void stalledHandshakeIsConnectTimeout()
    {
        // Accepts the connection and never answers the TLS handshake.
        QTcpServer silent;
        // A plain TCP listener on localhost accepts the connection but never speaks TLS, so only
        // the 300 ms connect limit can end the call.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QUrl base = m_service->baseUrl();
        base.setPort(silent.serverPort());
        // Same CA and scheme as the service, only the port changed, so the handshake is the only
        // step that can stall.
        ApiClient client(ApiClient::Config{base, m_service->caCertificates()}, 300ms, 5s);
        const auto call = track(client.get(QStringLiteral("/api/v1/servers")));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->message, QStringLiteral("The server did not respond. Please try again."));
        QCOMPARE(call->error->statusCode, std::nullopt);
    }

    void refusedConnectionIsNetworkError()
    {
        QTcpServer closed;
        // Listening and then closing yields a local port that nothing listens on, so the
        // connection is refused at once.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QUrl base = m_service->baseUrl();
        base.setPort(port);
        ApiClient client(ApiClient::Config{base, m_service->caCertificates()}, 5s, 5s);
        const auto call = track(client.get(QStringLiteral("/api/v1/servers")));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        // A refused connection gets its own text, unlike the generic network error of the TLS and
        // scheme cases.
        QCOMPARE(call->error->message, QStringLiteral("Network error. Check your connection."));
        QCOMPARE(call->error->statusCode, std::nullopt);
    }

    void untrustedCertificateIsRefused()
    {
        // An empty CA list leaves the service's certificate untrusted; the handshake fails before
        // any request exists, so the service records none.
        ApiClient client(ApiClient::Config{m_service->baseUrl(), {}}, 5s, 5s);
        const auto call = track(client.get(QStringLiteral("/api/v1/servers")));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->message, QStringLiteral("A network error occurred."));
        QCOMPARE(call->error->statusCode, std::nullopt);
        QCOMPARE(m_service->requestCount(QStringLiteral("GET"), QStringLiteral("/api/v1/servers")), 0);
    }

    void insecureBaseSendsNothing()
    {
        // A plain http base is refused before anything is sent and yields the generic network
        // error.
        ApiClient client(ApiClient::Config{QUrl(QStringLiteral("http://example.com")), {}}, 5s, 5s);
        const auto call = track(client.get(QStringLiteral("/api/v1/servers")));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->message, QStringLiteral("A network error occurred."));
    }

    void environmentPointsTheClientAtTheService()
    {
        // Sets the variables that fromEnvironment() reads, which the lines below unset again.
        m_service->exportToEnvironment();
        const ApiClient::Config fromEnv = ApiClient::Config::fromEnvironment();
        QCOMPARE(fromEnv.baseUrl, m_service->baseUrl());
        QCOMPARE(fromEnv.extraCaCertificates, m_service->caCertificates());

        // With both variables gone, fromEnvironment() falls back to the build's default base,
        // which must be https.
        qunsetenv("TOVRA_API_BASE");
        qunsetenv("TOVRA_API_CA");
        const QUrl buildDefault = ApiClient::Config::fromEnvironment().baseUrl;
        QCOMPARE(buildDefault.scheme(), QStringLiteral("https"));
        // Plain http to another host would carry tokens in the clear: ignored.
        qputenv("TOVRA_API_BASE", "http://api.example.com");
        // The http value is ignored and the build default is kept.
        QCOMPARE(ApiClient::Config::fromEnvironment().baseUrl, buildDefault);
        qunsetenv("TOVRA_API_BASE");
    }
};

// A GUI-less test main provides the event loop that the QTRY waits and the coroutines run on.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
