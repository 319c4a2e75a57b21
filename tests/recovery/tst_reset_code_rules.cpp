// The development service's password-reset rules, through the real client over HTTPS: one answer
// for every address, a 6-digit code mailed (printed) only for an account, a wrong code refused
// with 400, and the code's own lifetime and limit of wrong tries.

#include "api_client.h"
#include "auth_service.h"
#include "dev_service.h"
#include "../api/task_outcome.h"

#include <QtTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestResetCodeRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<AuthService> m_auth;

    // The status of a reset with this code (200 when it went through).
    int reset(const QString &email, const QString &code, const QString &password)
    {
        const auto outcome = track(m_auth->resetPassword(email, code, password));
        [&] { AWAIT_OUTCOME(outcome); }();
        return outcome->error ? outcome->error->statusCode.value_or(0) : 200;
    }

    bool canSignIn(const QString &email, const QString &password)
    {
        const auto outcome = track(m_auth->login(email, password, u"rules-device"_s));
        [&] { AWAIT_OUTCOME(outcome); }();
        return outcome->done && !outcome->error;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_client = std::make_unique<ApiClient>(
            ApiClient::Config{m_service->baseUrl(), m_service->caCertificates()}, 5s, 5s);
        m_auth = std::make_unique<AuthService>(*m_client);
    }

    // Known and unknown addresses get the same answer; only the account gets a code.
    void sameAnswerForEveryAddress()
    {
        QVERIFY(m_service->reset());
        const QString known = m_service->demoAccount().email;
        const QString unknown = u"nobody-here@example.com"_s;
        const auto first = track(m_auth->forgotPassword(known));
        AWAIT_OUTCOME(first);
        const auto second = track(m_auth->forgotPassword(unknown));
        AWAIT_OUTCOME(second);
        QVERIFY(!first->error);
        QVERIFY(!second->error);
        const QList<DevService::Request> requests = m_service->requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].status, requests[1].status);

        const std::optional<QString> code = m_service->resetCode(known);
        QVERIFY(code);
        QVERIFY(QRegularExpression(u"^[0-9]{6}$"_s).match(*code).hasMatch());
        QVERIFY(m_service->output().contains(u"mail to %1: password reset code %2"_s.arg(known, *code)));
        QVERIFY(!m_service->resetCode(unknown));
        QVERIFY(!m_service->output().contains(unknown));
        // A reset for the unknown address looks like a wrong code.
        QCOMPARE(reset(unknown, *code, u"whatever-password"_s), 400);
    }

    void codeLimits_data()
    {
        QTest::addColumn<int>("wrongTries");
        QTest::addColumn<bool>("expire");
        QTest::addColumn<int>("status"); // of the right code afterwards
        QTest::newRow("right away") << 0 << false << 200;
        QTest::newRow("after four wrong") << 4 << false << 200;
        QTest::newRow("after five wrong") << 5 << false << 400;
        QTest::newRow("expired") << 0 << true << 400;
    }
    void codeLimits()
    {
        QFETCH(int, wrongTries);
        QFETCH(bool, expire);
        QFETCH(int, status);
        const QString email = u"limits-%1-%2@example.com"_s.arg(wrongTries).arg(expire);
        const QString first = u"first-password"_s;
        const QString second = u"second-password"_s;
        const auto created = track(m_auth->registerAccount(email, first, QString()));
        AWAIT_OUTCOME(created);
        QVERIFY(!created->error);

        const auto forgot = track(m_auth->forgotPassword(email));
        AWAIT_OUTCOME(forgot);
        const std::optional<QString> code = m_service->resetCode(email);
        QVERIFY(code);
        const QString wrong = *code == u"000000"_s ? u"111111"_s : u"000000"_s;
        for (int i = 0; i < wrongTries; ++i)
            QCOMPARE(reset(email, wrong, second), 400);
        if (expire)
            QVERIFY(m_service->expireResetCode(email));

        QCOMPARE(reset(email, *code, second), status);
        QCOMPARE(canSignIn(email, second), status == 200);
        QCOMPARE(canSignIn(email, first), status != 200);
        // A used or dead code never works again; a new one does.
        QCOMPARE(reset(email, *code, u"third-password"_s), 400);
        const auto again = track(m_auth->forgotPassword(email));
        AWAIT_OUTCOME(again);
        QCOMPARE(reset(email, *m_service->resetCode(email), u"third-password"_s), 200);
    }
};

QTEST_GUILESS_MAIN(TestResetCodeRules)
#include "tst_reset_code_rules.moc"
