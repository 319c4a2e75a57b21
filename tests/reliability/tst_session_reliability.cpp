// The session controller over real HTTPS to the development service, with the real preferences
// file and secret protection: a refresh that fails on the way keeps the session, a sign-out lasts
// when the profile cannot be written, a failed write never reaches the disk later, a refresh
// without a new refresh token keeps the old one, and a stale sign-in stores nothing.

#include "file_size_limit.h"
#include "l10n/app_localizations.h"
#include "scripted_tunnel_plugin.h"
#include "session_harness.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace std::chrono_literals;
using namespace sessiontest;

namespace {

// Aims the injected faults at refresh and counts the refresh requests the client sends.
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// Expected as the forced-logout reason when the profile could not be written but the protection
// key was forgotten.
const QString unwrittenNotice = QStringLiteral(
    "Your profile could not be written. The saved sign-in was made unusable, so you stay signed out.");
// Expected when neither the profile could be written nor the key forgotten, so the tokens may
// still be readable at the next start.
const QString unforgottenNotice = QStringLiteral(
    "Your profile could not be written, so the next start may sign you in again. Check the free disk space.");

// Returns an empty array when the file cannot be opened; used to compare the preferences file
// before and after.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets QTest carry DevService::Fault as a column in the refreshFailures rows.
Q_DECLARE_METATYPE(DevService::Fault)

class TestSessionReliability : public QObject
{
    Q_OBJECT

private:
    // One service process serves the whole class; init resets it before every test.
    std::unique_ptr<DevService> m_service;

    // A fresh start on the same profile: what does it restore?
    AuthStatus statusAtNextStart(const QString &profileDir)
    {
        SessionHarness next(*m_service, {.profileDir = profileDir});
        auto auth = next.makeCubit();
        auth->loadSession();
        if (!QTest::qWaitFor([&] { return auth->status() != AuthStatus::unknown; }, 15'000))
            return AuthStatus::unknown;
        return auth->status();
    }

private Q_SLOTS:
    void initTestCase()
    {
        S::setLocale(AppLocale::en); // the service then writes its texts in English, as asserted
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    // Faults, counters and token settings of one test never reach the next, since each starts from
    // the service's reset state.
    void init() { QVERIFY(m_service->reset()); }

    // Each row faults the refresh that follows an expired access token; sessionKept says whether
    // the client must stay signed in.
    void refreshFailures_data()
    {
        QTest::addColumn<DevService::Fault>("fault");
        QTest::addColumn<bool>("sessionKept");
        QTest::addColumn<QString>("message"); // of the request that waited for the refresh

        // Only the path is filled in here, so each row names just the kind of fault.
        const auto on = [](DevService::Fault fault) {
            fault.path = refreshPath;
            return fault;
        };
        // An HTML page, not the service's JSON, as a gateway or hotel network would answer.
        const QByteArray portal = "<html><body>Sign in to the hotel network</body></html>";
        QTest::newRow("503") << on({.status = 503}) << true << QStringLiteral("Injected failure.");
        QTest::newRow("502 page") << on({.status = 502, .body = portal, .contentType = "text/html"}) << true
                                  << QStringLiteral("A network error occurred.");
        QTest::newRow("connection dropped") << on({.drop = true}) << true
                                            << QStringLiteral("A network error occurred.");
        QTest::newRow("captive portal page with 200")
            << on({.status = 200, .body = portal, .contentType = "text/html"}) << true
            << QStringLiteral("A network error occurred.");
        // The delay outlasts the one-second receive timeout set in refreshFailures, so the client
        // gives up before any answer.
        QTest::newRow("no answer in time") << on({.delayMs = 3000}) << true
                                           << QStringLiteral("The server did not respond. Please try again.");
        // A 429 with a JSON body passes its message through to the caller.
        QTest::newRow("429") << on({.status = 429, .body = QByteArray(R"({"message":"Slow down."})")}) << true
                             << QStringLiteral("Slow down.");
        // Only 400, 401 and 403 end the session, with the expired-token reason; the other rows
        // keep it.
        QTest::newRow("400 refuses") << on({.status = 400}) << false << QStringLiteral("Access token expired.");
        QTest::newRow("401 refuses") << on({.status = 401}) << false << QStringLiteral("Access token expired.");
        QTest::newRow("403 refuses") << on({.status = 403}) << false << QStringLiteral("Access token expired.");
    }

    void refreshFailures()
    {
        QFETCH(DevService::Fault, fault);
        QFETCH(bool, sessionKept);
        QFETCH(QString, message);

        // A short receive timeout lets the delayed row fail in about a second.
        SessionHarness h(*m_service, {.receiveTimeout = 1s});
        auto auth = h.makeCubit();
        QVERIFY(signIn(*auth, m_service->demoAccount()));
        // Captured after sign-in, so a kept session can be shown to have left the stored tokens
        // untouched.
        const QByteArray storedBefore = contents(h.preferencesPath());
        // The expired access token comes first: the next request is answered 401 and starts the
        // refresh that meets the fault.
        QVERIFY(m_service->expireAccessTokens());
        QVERIFY(m_service->addFault(fault));

        // Two requests at once both need a refresh; the count below expects them to share a single
        // refresh request.
        const auto first = fetchEntitlement(h.client);
        const auto second = fetchEntitlement(h.client);
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 15'000);
        QVERIFY(first->error && second->error);
        QCOMPARE(first->error->message, message);
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), refreshPath), 1);

        // A refused refresh ends the session; the second request's message is not checked in these
        // rows.
        if (!sessionKept) {
            QTRY_COMPARE(auth->status(), AuthStatus::unauthenticated);
            QCOMPARE(auth->forcedLogoutReason(), QStringLiteral("Access token expired."));
            return;
        }
        QCOMPARE(second->error->message, message);
        QCOMPARE(auth->status(), AuthStatus::authenticated);
        QCOMPARE(auth->forcedLogoutReason(), QString());
        QVERIFY(h.client.hasToken());
        QCOMPARE(contents(h.preferencesPath()), storedBefore);

        // Once the network is back, the next request refreshes and goes through.
        QVERIFY(m_service->clearFaults());
        const auto later = fetchEntitlement(h.client);
        QTRY_VERIFY_WITH_TIMEOUT(later->done, 15'000);
        QVERIFY2(!later->error, later->error ? later->error->what() : "");
        QCOMPARE(auth->status(), AuthStatus::authenticated);
        // The successful refresh stored new tokens, so the file now differs from the one captured
        // earlier.
        QVERIFY(contents(h.preferencesPath()) != storedBefore);
    }

    void signOutLastsWhenTheProfileCannotBeWritten_data()
    {
        // Forced rows expect the given reason followed by a newline and the notice; rows where the
        // key cannot be forgotten expect the other notice.
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("keyCanBeForgotten");
        QTest::addColumn<QString>("reason");
        QTest::newRow("user sign-out") << false << true << unwrittenNotice;
        QTest::newRow("forced sign-out") << true << true << QStringLiteral("Gone.\n") + unwrittenNotice;
        QTest::newRow("the key cannot be forgotten either") << false << false << unforgottenNotice;
    }

    void signOutLastsWhenTheProfileCannotBeWritten()
    {
        QFETCH(bool, forced);
        QFETCH(bool, keyCanBeForgotten);
        QFETCH(QString, reason);

        SessionHarness h(*m_service);
        // The real protection, or one that cannot forget its key.
        ScriptedTunnelPlugin stubborn;
        // The scripted failure matters only when this plugin is passed to makeCubit below; nullptr
        // keeps the real protection.
        stubborn.scriptFailure(QStringLiteral("forgetSecrets"), QStringLiteral("read-only medium"));
        auto auth = h.makeCubit(keyCanBeForgotten ? nullptr : &stubborn);
        QVERIFY(signIn(*auth, m_service->demoAccount()));
        const QByteArray stored = contents(h.preferencesPath());
        // The file holds the stored sign-in before the disk fills.
        QVERIFY(stored.contains("auth_token"));

        {
            FileSizeLimit full(0);
            QVERIFY(full.isActive());
            if (forced)
                auth->forceLogout(QStringLiteral("Gone."));
            else
                auth->signOut();
            // The wait stays inside the block, so the zero-byte limit covers every write the
            // sign-out attempts.
            QTRY_COMPARE_WITH_TIMEOUT(auth->status(), AuthStatus::unauthenticated, 15'000);
        }
        QCOMPARE(auth->forcedLogoutReason(), reason);
        QVERIFY(!h.client.hasToken());
        // The file could not be touched: the protected tokens are still in it...
        QCOMPARE(contents(h.preferencesPath()), stored);
        // ...but, their key gone, the next start cannot read them.
        if (keyCanBeForgotten) {
            // Only when the key file is gone must the next start come back signed out, although
            // the tokens are still in the file.
            QVERIFY(!QFileInfo::exists(h.profileDir + u'/' + SecretProtector::keyFileName()));
            QCOMPARE(statusAtNextStart(h.profileDir), AuthStatus::unauthenticated);
        }
    }

    void failedSignInWriteNeverReachesTheDiskLater()
    {
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        auth->loadSession(); // writes the device identity
        QTRY_COMPARE(auth->status(), AuthStatus::unauthenticated);
        // Captured after the device identity was written, so it is the file a failed sign-in must
        // leave unchanged.
        const QByteArray before = contents(h.preferencesPath());

        {
            // Room for the file as it is, not for a token.
            FileSizeLimit nearlyFull(rlim_t(before.size()) + 16);
            const auto account = m_service->demoAccount();
            // The sign-in succeeds at the service but storing its tokens would grow the file past
            // the limit.
            auth->login(account.email, account.password);
            QTRY_VERIFY_WITH_TIMEOUT(!auth->submitting(), 15'000);
        }
        // The failed store surfaces as the generic message, and the cubit stays signed out.
        QCOMPARE(auth->error(), QStringLiteral("An unknown error occurred."));
        QCOMPARE(auth->status(), AuthStatus::unauthenticated);
        QVERIFY(!h.store.contains(QStringLiteral("auth_token")));
        QCOMPARE(contents(h.preferencesPath()), before);

        // A later write that succeeds carries only itself.
        auth->markOnboardingSeen();
        // The write happens asynchronously, hence the polling check.
        QTRY_VERIFY(contents(h.preferencesPath()).contains("onboarding_seen"));
        QVERIFY(!contents(h.preferencesPath()).contains("auth_token"));
        // Nothing left on disk lets a new start sign in.
        QCOMPARE(statusAtNextStart(h.profileDir), AuthStatus::unauthenticated);
    }

    void refreshWithoutANewRefreshTokenKeepsTheOldOne()
    {
        // From here the service answers refreshes without a new refresh token, until turned back
        // on at the end.
        QVERIFY(m_service->setRotateRefreshTokens(false));
        SessionHarness h(*m_service);
        auto auth = h.makeCubit();
        QVERIFY(signIn(*auth, m_service->demoAccount()));
        const std::optional<QString> refreshToken = auth->state().refreshToken;
        QVERIFY(refreshToken && !refreshToken->isEmpty());

        // Two rounds, so the second refresh uses the refresh token kept from a first answer that
        // carried none.
        for (int round = 0; round < 2; ++round) {
            const auto accessBefore = auth->state().token;
            QVERIFY(m_service->expireAccessTokens());
            const auto call = fetchEntitlement(h.client);
            QTRY_VERIFY_WITH_TIMEOUT(call->done, 15'000);
            QVERIFY2(!call->error, call->error ? call->error->what() : "");
            QVERIFY(auth->state().token != accessBefore);
            QCOMPARE(auth->state().refreshToken, refreshToken);
        }
        // Exactly two refreshes were answered with 200, one for each round.
        QCOMPARE(m_service->requestCount(QStringLiteral("POST"), refreshPath, 200), 2);

        // The next start restores the same refresh token, and it still works.
        SessionHarness next(*m_service, {.profileDir = h.profileDir});
        auto restored = next.makeCubit();
        restored->loadSession();
        QTRY_COMPARE(restored->status(), AuthStatus::authenticated);
        QCOMPARE(restored->state().refreshToken, refreshToken);
        QVERIFY(m_service->expireAccessTokens());
        const auto call = fetchEntitlement(next.client);
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 15'000);
        QVERIFY2(!call->error, call->error ? call->error->what() : "");
        // Rotation is turned back on for the tests that follow.
        QVERIFY(m_service->setRotateRefreshTokens(true));
    }

    void endingTheSessionWhileASignInIsStoredWins_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("sign-out") << false;
        QTest::newRow("closing") << true;
    }

    // The sign-in is stopped while its token is being protected, and the session is ended in that
    // window.
    void endingTheSessionWhileASignInIsStoredWins()
    {
        QFETCH(bool, close);
        SessionHarness h(*m_service);
        // The sign-in's token is being protected until the test lets it go on.
        ScriptedTunnelPlugin plugin;
        ScriptedGate held;
        // The gate holds the protectSecret call open until held.open() below.
        plugin.script(QStringLiteral("protectSecret"), {.gate = &held});
        auto auth = h.makeCubit(&plugin);
        QList<AuthStatus> statuses;
        // Records every published status, so a brief authenticated state would show up.
        auth->listen([&](const AuthState &, const AuthState &current) { statuses.append(current.status); });

        const auto account = m_service->demoAccount();
        auth->login(account.email, account.password);
        // Waits until the sign-in has reached protectSecret, so the session ends while the token
        // is being stored.
        QTRY_COMPARE_WITH_TIMEOUT(plugin.count(QStringLiteral("protectSecret")), 1, 15'000);
        if (close)
            auth->close();
        else
            auth->signOut();
        // Releasing the gate lets the sign-in resume after the end of the session; it must then
        // store and publish nothing.
        held.open();

        if (close)
            QTRY_VERIFY(auth->isClosed());
        else
            QTRY_COMPARE(auth->status(), AuthStatus::unauthenticated);
        QVERIFY(!statuses.contains(AuthStatus::authenticated));
        QVERIFY(!h.client.hasToken());
        QVERIFY(!h.store.contains(QStringLiteral("auth_token")));
        // A fresh store reads the file itself, so a token written to disk would be found even if
        // the harness store forgot it.
        QVERIFY(!PreferencesStore(h.preferencesPath()).contains(QStringLiteral("auth_token")));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSessionReliability)
#include "tst_session_reliability.moc"
