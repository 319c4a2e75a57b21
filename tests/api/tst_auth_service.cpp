// AuthService and the development service's account rules, through the real ApiClient over
// HTTPS.

#include "api_client.h"
#include "auth_service.h"
#include "dev_service.h"
#include "l10n/app_localizations.h"
#include "task_outcome.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Counts each call through the pointer and answers with no token, so a test can tell whether the
// client tried to refresh at all.
QCoro::Task<std::optional<QString>> countedRefresh(int *calls)
{
    ++*calls;
    co_return std::nullopt;
}

} // namespace

// Drives AuthService through a real ApiClient against a DevService reached over HTTPS.
// initTestCase starts one service for the whole class. init resets it and builds a new client and
// AuthService before each test, so tokens and hooks set in one test do not reach the next.
class TestAuthService : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order of declaration, so m_auth goes before m_client, and
    // m_client before the service.
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<AuthService> m_auth;

    // Signs in with the account's email and password under the given device id, device-a unless
    // stated, and hands the task to track; the tests wait on the returned outcome with
    // AWAIT_OUTCOME.
    std::shared_ptr<TaskOutcome<AuthResult>> login(const DevService::Account &account,
                                                   const QString &deviceId = QStringLiteral("device-a"))
    {
        return track(m_auth->login(account.email, account.password, deviceId));
    }

    // Asks the service how many requests it recorded with this method and path.
    int count(const char *method, const char *path)
    {
        return m_service->requestCount(QLatin1String(method), QLatin1String(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        S::setLocale(AppLocale::en); // the service then writes its texts in English, as asserted
        m_service = std::make_unique<DevService>();
        // A failed start fails initTestCase, so no test runs, and the service's own error text is
        // shown.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    void init()
    {
        QVERIFY(m_service->reset());
        // The client is built from the service's base URL and the CA certificates it reports, so
        // HTTPS to the service verifies; both durations are five seconds.
        m_client = std::make_unique<ApiClient>(
            ApiClient::Config{m_service->baseUrl(), m_service->caCertificates()}, 5s, 5s);
        m_auth = std::make_unique<AuthService>(*m_client);
    }

    void loginAnswersTokensAndUser()
    {
        const DevService::Account demo = m_service->demoAccount();
        const auto call = login(demo);
        AWAIT_OUTCOME(call);
        // On failure the error's what() text is printed; the same pattern recurs below.
        QVERIFY2(!call->error, call->error ? call->error->what() : "");
        QVERIFY(call->value->token && call->value->refreshToken);
        // The access and refresh tokens must be distinct strings.
        QVERIFY(*call->value->token != *call->value->refreshToken);
        QCOMPARE(call->value->deviceId, QStringLiteral("device-a"));
        // The user must carry the demo account's id and email.
        QCOMPARE(call->value->user, (AuthUser{demo.id, demo.email}));
    }

    // A refused login must stay a plain 401. A stale token and both hooks are in place, yet
    // neither the refresh hook nor onUnauthorized may run, and the service's English message must
    // arrive unchanged.
    void wrongPasswordIsPlain401()
    {
        int refreshCalls = 0;
        int unauthorized = 0;
        m_client->setToken(QStringLiteral("stale"));
        m_client->onRefreshToken = [&refreshCalls] { return countedRefresh(&refreshCalls); };
        m_client->onUnauthorized = [&](const QString &) { ++unauthorized; };
        DevService::Account demo = m_service->demoAccount();
        demo.password = QStringLiteral("not-the-password");
        const auto call = login(demo);
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->statusCode, 401);
        QCOMPARE(call->error->message, QStringLiteral("Invalid email or password."));
        QCOMPARE(refreshCalls, 0);
        QCOMPARE(unauthorized, 0);
    }

    // Registering with an empty device id returns a token and the user but no device id.
    // Registering the same email again is refused with 409 and EMAIL_TAKEN, and a later sign-in
    // must return the id created first.
    void registerThenSignIn()
    {
        const DevService::Account fresh{QString(), QStringLiteral("new.user@example.com"),
                                        QStringLiteral("a-long-password")};
        const auto created = track(m_auth->registerAccount(fresh.email, fresh.password, QString()));
        AWAIT_OUTCOME(created);
        QVERIFY2(!created->error, created->error ? created->error->what() : "");
        QVERIFY(created->value->token);
        QCOMPARE(created->value->user->email, fresh.email);
        QCOMPARE(created->value->deviceId, std::nullopt);

        const auto again = track(m_auth->registerAccount(fresh.email, fresh.password, QString()));
        AWAIT_OUTCOME(again);
        QVERIFY(again->error);
        QCOMPARE(again->error->statusCode, 409);
        QCOMPARE(again->error->code, QStringLiteral("EMAIL_TAKEN"));

        const auto signedIn = login(fresh);
        AWAIT_OUTCOME(signedIn);
        QVERIFY(!signedIn->error);
        QCOMPARE(signedIn->value->user->id, created->value->user->id);
    }

    // Each row must be refused with 422 and a message: one email has no at sign, and one password
    // is only five characters.
    void registerRefusesBadInput_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("not an address") << QStringLiteral("user-at-example") << QStringLiteral("long-enough");
        QTest::newRow("short password") << QStringLiteral("short@example.com") << QStringLiteral("short");
    }

    // A fresh client per test means no token is set for these registrations.
    void registerRefusesBadInput()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        const auto call = track(m_auth->registerAccount(email, password, QString()));
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->statusCode, 422);
        QVERIFY(!call->error->message.isEmpty());
    }

    // refresh must return a new refresh token and a new access token. Replaying the old refresh
    // token, even with the original device id, is then refused with 401.
    void refreshRotatesTheRefreshToken()
    {
        const auto first = login(m_service->demoAccount());
        AWAIT_OUTCOME(first);
        QVERIFY(!first->error);
        const QString oldRefresh = *first->value->refreshToken;

        const auto renewed = track(m_auth->refresh(oldRefresh));
        AWAIT_OUTCOME(renewed);
        QVERIFY2(!renewed->error, renewed->error ? renewed->error->what() : "");
        QVERIFY(renewed->value->token && renewed->value->refreshToken);
        QVERIFY(*renewed->value->refreshToken != oldRefresh);
        QVERIFY(*renewed->value->token != *first->value->token);

        const auto replayed = track(m_auth->refresh(oldRefresh, QStringLiteral("device-a")));
        AWAIT_OUTCOME(replayed);
        QVERIFY(replayed->error);
        QCOMPARE(replayed->error->statusCode, 401);

        // The old access token went with the rotation; the new one works.
        m_client->setToken(renewed->value->token);
        const auto entitled = track(m_client->get(QStringLiteral("/api/v1/auth/entitlement")));
        AWAIT_OUTCOME(entitled);
        QVERIFY(!entitled->error);
    }

    // logout with an empty refresh token must succeed without any POST to the logout path. With a
    // real token exactly one POST is sent, after which that refresh token no longer refreshes.
    void logoutEndsTheSessionAndSendsNothingWithoutToken()
    {
        const auto emptyLogout = track(m_auth->logout(QString()));
        AWAIT_OUTCOME(emptyLogout);
        QVERIFY(!emptyLogout->error);
        QCOMPARE(count("POST", "/api/v1/auth/logout"), 0);

        const auto signedIn = login(m_service->demoAccount());
        AWAIT_OUTCOME(signedIn);
        m_client->setToken(signedIn->value->token);
        const auto out = track(m_auth->logout(*signedIn->value->refreshToken));
        AWAIT_OUTCOME(out);
        QVERIFY(!out->error);
        QCOMPARE(count("POST", "/api/v1/auth/logout"), 1);

        const auto refreshed = track(m_auth->refresh(*signedIn->value->refreshToken));
        AWAIT_OUTCOME(refreshed);
        QVERIFY(refreshed->error);
        QCOMPARE(refreshed->error->statusCode, 401);
    }

    // Registers a user, asks for a reset code and reads it back from the service. A wrong code is
    // refused with 400, the right code changes the password, and the same code then fails with
    // 400.
    void passwordRecovery()
    {
        const QString email = QStringLiteral("recover.me@example.com");
        const auto created = track(m_auth->registerAccount(email, QStringLiteral("first-password"), QString()));
        AWAIT_OUTCOME(created);
        QVERIFY(!created->error);

        const auto forgot = track(m_auth->forgotPassword(email));
        AWAIT_OUTCOME(forgot);
        QVERIFY(!forgot->error);
        const std::optional<QString> code = m_service->resetCode(email);
        // The code must be six characters and must also appear in the service's output.
        QVERIFY(code && code->size() == 6);
        QVERIFY(m_service->output().contains(*code));

        // Chooses a six-digit code that differs from the real one: 000000 unless that is the real
        // code, then 111111.
        const QString wrongCode = *code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        const auto wrong = track(m_auth->resetPassword(email, wrongCode, QStringLiteral("second-password")));
        AWAIT_OUTCOME(wrong);
        QVERIFY(wrong->error);
        QCOMPARE(wrong->error->statusCode, 400);

        const auto reset = track(m_auth->resetPassword(email, *code, QStringLiteral("second-password")));
        AWAIT_OUTCOME(reset);
        QVERIFY2(!reset->error, reset->error ? reset->error->what() : "");

        const auto oldPassword = login({QString(), email, QStringLiteral("first-password")});
        AWAIT_OUTCOME(oldPassword);
        // Maps a success to nullopt, so the comparison holds only for an error with status 401.
        QCOMPARE(oldPassword->error ? oldPassword->error->statusCode : std::nullopt, 401);
        const auto newPassword = login({QString(), email, QStringLiteral("second-password")});
        AWAIT_OUTCOME(newPassword);
        QVERIFY(!newPassword->error);

        // A used code does not work twice.
        const auto replay = track(m_auth->resetPassword(email, *code, QStringLiteral("third-password")));
        AWAIT_OUTCOME(replay);
        QVERIFY(replay->error);
        QCOMPARE(replay->error->statusCode, 400);
    }

    // A wrong password must be refused with 401 without calling onUnauthorized or dropping the
    // client's token. The right password then deletes the account, and a later sign-in is refused
    // with 401.
    void deleteAccountChecksThePassword()
    {
        const DevService::Account user{QString(), QStringLiteral("leaving@example.com"), QStringLiteral("leaving-password")};
        const auto created = track(m_auth->registerAccount(user.email, user.password, QString()));
        AWAIT_OUTCOME(created);
        QVERIFY(!created->error);
        m_client->setToken(created->value->token);
        int unauthorized = 0;
        m_client->onUnauthorized = [&](const QString &) { ++unauthorized; };

        const QString userId = created->value->user->id;
        const auto refused = track(m_auth->deleteAccount(QStringLiteral("wrong-password"), userId));
        AWAIT_OUTCOME(refused);
        QVERIFY(refused->error);
        QCOMPARE(refused->error->statusCode, 401);
        QCOMPARE(unauthorized, 0);
        QVERIFY(m_client->hasToken());

        const auto deleted = track(m_auth->deleteAccount(user.password, userId));
        AWAIT_OUTCOME(deleted);
        QVERIFY2(!deleted->error, deleted->error ? deleted->error->what() : "");
        // Both DELETE requests, the refused one and the accepted one, are counted on the user's
        // path.
        QCOMPARE(count("DELETE", qPrintable(QStringLiteral("/api/v1/users/") + userId)), 2);

        const auto gone = login(user);
        AWAIT_OUTCOME(gone);
        QVERIFY(gone->error);
        QCOMPARE(gone->error->statusCode, 401);
    }

    // An id from the service reaches the service as one segment, decoded exactly once; one that
    // could move the request elsewhere is refused before anything is sent.
    void idsGoIntoPathsAsOneSegment_data()
    {
        // Rows with a path expect the id to arrive whole, with spaces, hash, percent sign and
        // question mark restored after decoding. Rows with an empty path expect the client to
        // refuse before sending.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("arrivedPath"); // empty: refused unsent
        QTest::newRow("plain") << QStringLiteral("s-1") << QStringLiteral("/api/v1/auth/sessions/s-1");
        QTest::newRow("space and hash") << QStringLiteral("a b#c")
                                        << QStringLiteral("/api/v1/auth/sessions/a b#c");
        QTest::newRow("percent") << QStringLiteral("50%25") << QStringLiteral("/api/v1/auth/sessions/50%25");
        QTest::newRow("query") << QStringLiteral("x?all=1") << QStringLiteral("/api/v1/auth/sessions/x?all=1");
        QTest::newRow("dot dot up") << QStringLiteral("../logout") << QString();
        QTest::newRow("slash") << QStringLiteral("a/b") << QString();
        QTest::newRow("backslash") << QStringLiteral("..\\logout") << QString();
        QTest::newRow("dot") << QStringLiteral(".") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void idsGoIntoPathsAsOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, arrivedPath);
        const auto signedIn = login(DevService::demoAccount());
        AWAIT_OUTCOME(signedIn);
        QVERIFY(!signedIn->error);
        m_client->setToken(signedIn->value->token);
        // Taking the request count before the call limits the check to what revokeSession itself
        // sent.
        const int before = m_service->requests().size();

        const auto revoked = track(m_auth->revokeSession(id));
        AWAIT_OUTCOME(revoked);
        const QList<DevService::Request> sent = m_service->requests().mid(before);
        // A refusal before sending must carry no status code and leave the service's request list
        // unchanged.
        if (arrivedPath.isEmpty()) {
            QVERIFY(revoked->error);
            QCOMPARE(revoked->error->statusCode, std::nullopt);
            QVERIFY(sent.isEmpty());
            return;
        }
        // An accepted id must produce exactly one DELETE whose decoded path matches the row.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("DELETE"));
        QCOMPARE(sent.first().path, arrivedPath);
    }

    // The account's own id from the sign-in answer: "../auth/logout" once sent the deletion, with
    // the password, to the sign-out endpoint.
    void deleteAccountRefusesAnIdThatLeavesItsPath()
    {
        const auto signedIn = login(DevService::demoAccount());
        AWAIT_OUTCOME(signedIn);
        QVERIFY(!signedIn->error);
        m_client->setToken(signedIn->value->token);
        // Comparing the count with the one taken before the call proves that no request reached
        // the service for this id.
        const int before = m_service->requests().size();
        const auto deleted = track(m_auth->deleteAccount(DevService::demoAccount().password,
                                                         QStringLiteral("../auth/logout")));
        AWAIT_OUTCOME(deleted);
        QVERIFY(deleted->error);
        QCOMPARE(m_service->requests().size(), before);
    }

    // Each row names a seeded account and the answer the VPN profile request must give: the
    // profile for an active plan, 403 NO_ACTIVE_PLAN without one, and 409 DEVICE_LIMIT when every
    // slot is in use.
    void vpnProfileFollowsPlanAndDeviceLimit_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("expectedStatus"); // 200: the profile
        QTest::addColumn<QString>("expectedCode");
        QTest::newRow("active plan") << QStringLiteral("demo@tovra.mn") << 200 << QString();
        QTest::newRow("no plan") << QStringLiteral("noplan@tovra.mn") << 403 << QStringLiteral("NO_ACTIVE_PLAN");
        QTest::newRow("VPN slots in use") << QStringLiteral("limit@tovra.mn") << 409 << QStringLiteral("DEVICE_LIMIT");
    }

    // Sign-in must succeed for every row, so a refusal of the profile comes from the profile rule
    // alone.
    void vpnProfileFollowsPlanAndDeviceLimit()
    {
        QFETCH(QString, email);
        QFETCH(int, expectedStatus);
        QFETCH(QString, expectedCode);
        const auto signedIn = login(m_service->account(email));
        AWAIT_OUTCOME(signedIn);
        QVERIFY2(!signedIn->error, signedIn->error ? signedIn->error->what() : "");
        m_client->setToken(signedIn->value->token);

        const auto profile = track(m_client->get(QStringLiteral("/api/v1/vpn/config")));
        AWAIT_OUTCOME(profile);
        if (expectedStatus == 200) {
            QVERIFY2(!profile->error, profile->error ? profile->error->what() : "");
            const QJsonArray servers = profile->value->value(QLatin1String("servers")).toArray();
            QCOMPARE(servers.size(), 5);
            const QString link = servers.first().toObject().value(QLatin1String("link")).toString();
            QVERIFY2(link.startsWith(QStringLiteral("vless://") + m_service->account(email).id + QStringLiteral("@127.0.0.1:10443?")),
                     qPrintable(link));
        } else {
            QVERIFY(profile->error);
            QCOMPARE(profile->error->statusCode, expectedStatus);
            QCOMPARE(profile->error->code, expectedCode);
        }
    }

    // This account is refused already at sign-in, with 409 and DEVICE_LIMIT.
    void signInRefusedWhenAllDevicesAreUsed()
    {
        const auto call = login(m_service->signInLimitAccount());
        AWAIT_OUTCOME(call);
        QVERIFY(call->error);
        QCOMPARE(call->error->statusCode, 409);
        QCOMPARE(call->error->code, QStringLiteral("DEVICE_LIMIT"));
    }

    // Shortens the access-token lifetime to five seconds and posts the login body directly, so the
    // raw answer's expires_in can be read.
    void accessTokenLifetimeIsAdjustable()
    {
        QVERIFY(m_service->setAccessTokenLifetime(5));
        const DevService::Account demo = m_service->demoAccount();
        const JsonBody body{{QStringLiteral("email"), demo.email}, {QStringLiteral("password"), demo.password}};
        const auto call = track(m_client->post(QStringLiteral("/api/v1/auth/login"), body, false, false));
        AWAIT_OUTCOME(call);
        // The lifetime goes back to 900 before any check, so a failed check cannot leave the short
        // lifetime behind for later tests.
        QVERIFY(m_service->setAccessTokenLifetime(900));
        QVERIFY(!call->error);
        QCOMPARE(call->value->value(QLatin1String("expires_in")).toInt(), 5);
    }

    // A user registered with one service must be able to sign in after a second service starts on
    // the same data directory.
    void accountsSurviveARestart()
    {
        // The temporary directory and its contents are removed when the test returns.
        QTemporaryDir dir;
        const QString dataDir = dir.path() + QStringLiteral("/data");
        const DevService::Account user{QString(), QStringLiteral("stays@example.com"), QStringLiteral("stays-password")};
        {
            // The first service, its client and its AuthService are destroyed at the closing
            // brace, so the second service starts only after the first has stopped.
            DevService first(DevService::Options{dataDir, {}});
            QVERIFY2(first.isRunning(), qPrintable(first.errorString()));
            ApiClient client(ApiClient::Config{first.baseUrl(), first.caCertificates()}, 5s, 5s);
            AuthService auth(client);
            const auto created = track(auth.registerAccount(user.email, user.password, QString()));
            AWAIT_OUTCOME(created);
            QVERIFY(!created->error);
        }
        DevService second(DevService::Options{dataDir, {}});
        QVERIFY2(second.isRunning(), qPrintable(second.errorString()));
        ApiClient client(ApiClient::Config{second.baseUrl(), second.caCertificates()}, 5s, 5s);
        AuthService auth(client);
        const auto signedIn = track(auth.login(user.email, user.password, QString()));
        AWAIT_OUTCOME(signedIn);
        QVERIFY2(!signedIn->error, signedIn->error ? signedIn->error->what() : "");

        // Only digests of tokens and password hashes reach the disk.
        QFile state(dataDir + QStringLiteral("/state.json"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QByteArray stored = state.readAll();
        // The raw bytes of state.json must contain neither the password nor either token as UTF-8
        // text.
        QVERIFY(!stored.contains(user.password.toUtf8()));
        QVERIFY(!stored.contains(signedIn->value->token->toUtf8()));
        QVERIFY(!stored.contains(signedIn->value->refreshToken->toUtf8()));
    }
};

// Builds a main without a GUI that runs the private slots in declaration order, each _data slot
// before its test.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
