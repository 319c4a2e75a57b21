/*
 * Drives the sign-in session against a development service that is started fresh for every test.
 * Each test builds a SessionHarness over that service, takes a cubit from it, and asserts on the
 * cubit's status, state and texts, on the harness's key-value store and on how often the service
 * saw a request. The service also scripts faults (status, body, delay), expires access tokens and
 * reveals reset codes, so refresh, forced sign-out and late answers can be provoked when a test
 * needs them.
 */
#include "session_harness.h"

#include "l10n/app_localizations.h"

#include <QSignalSpy>

#include <memory>

using namespace sessiontest;

class TestSession : public QObject
{
    Q_OBJECT

private:
    // Created in init and dropped in cleanup, so no test sees faults, expired tokens or accounts
    // changed by an earlier one.
    std::unique_ptr<DevService> m_service;

private Q_SLOTS:
    void init()
    {
        S::setLocale(AppLocale::en); // the service then writes its texts in English, as asserted
        m_service = std::make_unique<DevService>();
        // Ends the test at once, with the service's own error text, when the service did not come
        // up, instead of failing later on an unrelated assertion.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    void cleanup() { m_service.reset(); }

    // Seeds the store with a token in plain form, as an older version kept it, and expects the
    // restore both to sign in with it and to rewrite the stored value into the protected dpapi:v1:
    // form.
    void restoreUpgradesAPlainStoredToken()
    {
        SessionHarness h(*m_service);
        QVERIFY(h.store.write(QStringLiteral("auth_token"), QStringLiteral("plain-access")));
        QVERIFY(h.store.write(QStringLiteral("auth_email"), QStringLiteral("demo@tovra.mn")));
        auto auth = h.makeCubit();
        auth->loadSession();

        // loadSession finishes asynchronously, so the status is polled until it turns
        // authenticated.
        QTRY_COMPARE(auth->status(), AuthStatus::authenticated);
        QCOMPARE(auth->state().token, std::optional(QStringLiteral("plain-access")));
        const QString stored = h.store.getString(QStringLiteral("auth_token")).value_or(QString());
        QVERIFY2(stored.startsWith(QLatin1String("dpapi:v1:")), qPrintable(stored));
        QVERIFY(!stored.contains(QLatin1String("plain-access")));
        // The protected form restores to the same token on the next start.
        auto again = h.makeCubit();
        // A second cubit over the same store restores from the protected form; the equal device id
        // shows the id is read back from the store, not generated again.
        again->loadSession();
        QTRY_COMPARE(again->state().token, std::optional(QStringLiteral("plain-access")));
        QCOMPARE(again->state().deviceId, auth->state().deviceId);
    }

    // Stored tokens that this store's protection cannot open must end in a clean signed-out state,
    // not in an error.
    void restoreDropsDataThatCannotBeUnprotected()
    {
        SessionHarness h(*m_service);
        // Sealed under another profile's key: this machine's protection refuses it.
        SessionHarness other(*m_service);
        // Signing in through a second harness yields tokens protected under that harness's key;
        // copied into h's store, they are data that h cannot unprotect.
        auto foreign = other.makeCubit();
        QVERIFY(signIn(*foreign, m_service->demoAccount()));
        for (const QString &key : {QStringLiteral("auth_token"), QStringLiteral("auth_refresh_token")})
            QVERIFY(h.store.write(key, other.store.getString(key).value()));
        QVERIFY(h.store.write(QStringLiteral("auth_email"), QStringLiteral("demo@tovra.mn")));
        QVERIFY(h.store.write(QStringLiteral("auth_user_id"), QStringLiteral("u-1")));

        auto auth = h.makeCubit();
        auth->loadSession();
        // No error is shown for unreadable data; the user simply appears signed out.
        QTRY_COMPARE(auth->status(), AuthStatus::unauthenticated);
        QCOMPARE(auth->error(), QString());
        // Only the device id and the e-mail survive: the copied tokens and the user id are removed
        // with the unreadable session.
        QCOMPARE(sortedKeys(h.store), QStringList({QStringLiteral("auth_device_id"), QStringLiteral("auth_email")}));
    }

    void expiredAccessTokenIsRefreshedOnce()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        QVERIFY(signIn(*auth, m_service->demoAccount()));
        const auto firstToken = auth->state().token;
        const QString storedBefore = h.store.getString(QStringLiteral("auth_token")).value();
        // Makes the service reject the current access token, so the next authorised request meets
        // 401 and has to go through refresh.
        QVERIFY(m_service->expireAccessTokens());

        const auto outcome = fetchEntitlement(h.client);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 15'000);

        QVERIFY2(!outcome->error, outcome->error ? outcome->error->what() : "");
        // Exactly one refresh call: the retried request uses the new token instead of refreshing
        // again.
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/refresh")), 1);
        QVERIFY(auth->state().token != firstToken);
        QCOMPARE(auth->status(), AuthStatus::authenticated);
        // The new token is written back to the store as well, not only held in the cubit.
        QVERIFY(h.store.getString(QStringLiteral("auth_token")).value() != storedBefore);
    }

    void refusedRefreshForcesOneSignOutWithTheServiceReason()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        QVERIFY(signIn(*auth, m_service->demoAccount()));
        // The refresh endpoint is scripted to answer 401 with a message body, so the refresh
        // itself is refused.
        QVERIFY(m_service->addFault({.path = QStringLiteral("/api/v1/auth/refresh"), .status = 401,
                                     .body = QByteArray(R"({"message":"Session expired. Please sign in again."})")}));
        QVERIFY(m_service->expireAccessTokens());
        int forcedSignOuts = 0;
        // Counts every state change that carries a forced-logout reason; two concurrent 401s must
        // still produce a single forced sign-out.
        auth->listen([&](const AuthState &, const AuthState &current) {
            if (current.forcedLogoutReason)
                ++forcedSignOuts;
        });

        // Two requests meet 401 at the same time.
        const auto first = fetchEntitlement(h.client);
        const auto second = fetchEntitlement(h.client);
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 15'000);
        QTRY_COMPARE(auth->status(), AuthStatus::unauthenticated);

        QVERIFY(first->error);
        // The failing request reports the original 401 to its caller rather than completing.
        QCOMPARE(first->error->statusCode, std::optional(401));
        QCOMPARE(forcedSignOuts, 1);
        QCOMPARE(auth->forcedLogoutReason(), QStringLiteral("Access token expired."));
        // A forced sign-out keeps the e-mail and the device, and nothing else of the session.
        QCOMPARE(sortedKeys(h.store), QStringList({QStringLiteral("auth_device_id"), QStringLiteral("auth_email")}));
    }

    // Each row scripts a login answer and names the e-mail that must end up in the cubit and the
    // store. The typed address is kept exactly as typed, case included, only when the answer has
    // no user object.
    void signInAnswerDecidesTheStoredEmail_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("storedEmail");
        QTest::newRow("no user object: the typed e-mail")
            << QByteArray(R"({"token":"a1","refresh_token":"r1"})") << QStringLiteral("Typed@Example.mn");
        QTest::newRow("user without e-mail: empty")
            << QByteArray(R"({"token":"a1","refresh_token":"r1","user":{"id":"u7"}})") << QString();
        QTest::newRow("user with e-mail: the account's")
            << QByteArray(R"({"token":"a1","user":{"id":"u7","email":"real@tovra.mn"}})") << QStringLiteral("real@tovra.mn");
    }
    void signInAnswerDecidesTheStoredEmail()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, storedEmail);
        SessionHarness h(*m_service);
        // A 200 fault replaces the service's real login answer with the row's body, so the
        // password given below does not matter.
        QVERIFY(m_service->addFault({.path = QStringLiteral("/api/v1/auth/login"), .status = 200, .body = answer}));
        auto auth = h.makeCubit();
        auth->loadSession();
        // The cubit has to settle in the signed-out state before login is called.
        QTRY_COMPARE(auth->status(), AuthStatus::unauthenticated);

        auth->login(QStringLiteral("Typed@Example.mn"), QStringLiteral("whatever"));
        QTRY_COMPARE(auth->status(), AuthStatus::authenticated);
        QCOMPARE(auth->email(), storedEmail);
        QCOMPARE(h.store.getString(QStringLiteral("auth_email")), std::optional(storedEmail));
        // A refresh token is stored only when the answer carried one; the third row has none.
        QVERIFY(!sortedKeys(h.store).contains(QStringLiteral("auth_refresh_token")) || answer.contains("refresh_token"));
    }

    void doublePressSendsOneRequest()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        const auto account = m_service->demoAccount();
        auth->login(account.email, account.password);
        // The second call comes while the first is still in flight and must not send a second
        // request.
        auth->login(account.email, account.password);
        QTRY_COMPARE_WITH_TIMEOUT(auth->status(), AuthStatus::authenticated, 15'000);
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/login")), 1);
    }

    void wrongPasswordShowsTheServiceMessage()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        auth->login(m_service->demoAccount().email, QStringLiteral("not-the-password"));
        QTRY_VERIFY(!auth->error().isEmpty());
        QCOMPARE(auth->error(), QStringLiteral("Invalid email or password."));
        // The submitting flag is cleared after a failure, so the form can be sent again.
        QVERIFY(!auth->submitting());
        QVERIFY(auth->status() != AuthStatus::authenticated);
    }

    void deleteAccountWithAWrongPasswordKeepsTheSession()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        QVERIFY(signIn(*auth, m_service->demoAccount()));
        // deleteAccount yields the service's message on failure; waitFor runs the task to its end
        // here.
        const auto message = QCoro::waitFor(auth->deleteAccount(QStringLiteral("wrong")));
        QCOMPARE(message, std::optional(QStringLiteral("Incorrect password.")));
        QCOMPARE(auth->status(), AuthStatus::authenticated);
        QVERIFY(h.store.contains(QStringLiteral("auth_token")));
    }

    void deleteAccountEndsTheSessionWithItsReason()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        const auto account = m_service->noPlanAccount();
        QVERIFY(signIn(*auth, account));
        // An empty result means the deletion succeeded; a plan-less account is used so the account
        // can be deleted.
        QCOMPARE(QCoro::waitFor(auth->deleteAccount(account.password)), std::nullopt);
        QCOMPARE(auth->status(), AuthStatus::unauthenticated);
        QCOMPARE(auth->forcedLogoutReason(), QStringLiteral("Your account has been deleted."));
        // Unlike a forced sign-out after a refused refresh, a deleted account does not keep its
        // e-mail; only the device id stays.
        QCOMPARE(sortedKeys(h.store), QStringList({QStringLiteral("auth_device_id")}));
    }

    void resetPasswordWithABadCodeIsInvalidCode()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        const auto account = m_service->demoAccount();
        QVERIFY(QCoro::waitFor(auth->forgotPassword(account.email)));
        QCOMPARE(auth->info(), QStringLiteral("If this email is registered, a 6-digit code has been sent."));

        // A made-up code is refused with invalidCode and a message, after which the real code
        // taken from the service still works.
        const auto result = QCoro::waitFor(auth->resetPassword(QStringLiteral("000000"), account.email, QStringLiteral("new-password-1")));
        QCOMPARE(result, ResetPasswordResult::invalidCode);
        QCOMPARE(auth->error(), QStringLiteral("The code is invalid or has expired."));

        const auto code = m_service->resetCode(account.email);
        // The service must have issued a code for the address, six characters long.
        QVERIFY(code && code->size() == 6);
        QCOMPARE(QCoro::waitFor(auth->resetPassword(*code, account.email, QStringLiteral("new-password-1"))),
                 ResetPasswordResult::success);
        QCOMPARE(auth->info(), QStringLiteral("Password updated successfully."));
    }

    // Keys that are not part of the session (locale, snoozed update, onboarding) must survive a
    // user sign-out.
    void userSignOutLeavesOnlyTheMachineKeys()
    {
        SessionHarness h(*m_service);
        QVERIFY(h.store.write(QStringLiteral("app_locale"), QStringLiteral("en")));
        QVERIFY(h.store.write(QStringLiteral("update_snoozed_version"), QStringLiteral("1.0.12")));
        auto auth = h.makeCubit();
        QVERIFY(signIn(*auth, m_service->demoAccount()));
        auth->markOnboardingSeen();

        auth->signOut();
        QTRY_COMPARE(auth->status(), AuthStatus::unauthenticated);
        // An empty reason tells a user sign-out apart from a forced one.
        QCOMPARE(auth->forcedLogoutReason(), QString());
        QVERIFY(!h.client.hasToken());
        QCOMPARE(sortedKeys(h.store), QStringList({QStringLiteral("app_locale"), QStringLiteral("auth_device_id"),
                                                   QStringLiteral("onboarding_seen"), QStringLiteral("update_snoozed_version")}));
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/logout")), 1);
    }

    void staleSignInAnswerIsDroppedAfterSignOut()
    {
        SessionHarness h(*m_service);
        // The login answer is held back for 800 ms, long enough to force a sign-out while the
        // request is in flight.
        QVERIFY(m_service->addFault({.path = QStringLiteral("/api/v1/auth/login"), .delayMs = 800}));
        auto auth = h.makeCubit();
        const auto account = m_service->demoAccount();
        auth->login(account.email, account.password);
        QTRY_VERIFY(auth->submitting());
        QCoro::waitFor(auth->forceLogout(QStringLiteral("gone")));
        QTRY_COMPARE(m_service->requestCount(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/login")), 1);
        // Waits until the service has counted the login, then a little longer, so a late answer
        // has the chance to arrive; it must neither sign in nor store a token.
        QTest::qWait(200);
        QCOMPARE(auth->status(), AuthStatus::unauthenticated);
        QVERIFY(!h.store.contains(QStringLiteral("auth_token")));
    }
};

// QTEST_GUILESS_MAIN runs the slots with an event loop but no GUI; the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
