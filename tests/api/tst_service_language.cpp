// The service writes its texts in the language the client speaks at the moment of each call:
// errors, promo refusals, plan names, wallet movements and bank names, over HTTPS with the real
// ApiClient and a live language switch between calls.

#include "api_client.h"
#include "auth_service.h"
#include "dev_service.h"
#include "task_outcome.h"

#include "l10n/app_localizations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A value inside an answer by a dotted path ("data.0.description").
QString textAt(const QJsonObject &answer, const QString &path)
{
    // Walks the path from the whole answer. A step that parses as an integer indexes an array, and
    // any other step names an object key, so "data.0.description" reads the first element's
    // description. An object key made only of digits therefore cannot be reached.
    QJsonValue value = answer;
    for (const QString &step : path.split(QLatin1Char('.'))) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    // A final value that is not a string, such as a number or a missing key, comes back as an
    // empty QString.
    return value.toString();
}

} // namespace

// Runs against one live DevService over HTTPS. Every slot shares the same client, so the login
// token set in initTestCase goes with each later call.
class TestServiceLanguage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<ApiClient> m_client;

    // The answer's text at `field`, or the failure's message when `field` is empty.
    QString call(const QByteArray &method, const QString &path, const QJsonObject &body,
                 const QString &field)
    {
        // GET sends no body; every other method goes out as a POST with the row's JSON body.
        const auto answer = track(method == "GET" ? m_client->get(path)
                                                  : m_client->post(path, JsonBody(body), false, false));
        // Returns marker texts instead of failing here, because QVERIFY-style macros return void
        // and cannot be used in a function that returns a QString. The marker then shows up as a
        // mismatch in the caller's QCOMPARE.
        if (!QTest::qWaitFor([&] { return answer->done; }, 15'000))
            return QStringLiteral("(no answer)");
        // Rows with an empty field expect the call to fail, so a success is reported as "(no
        // failure)" instead of being read.
        if (field.isEmpty())
            return answer->error ? answer->error->message : QStringLiteral("(no failure)");
        // A failure on a row that expects a value yields the failure's what() text, which the
        // caller's comparison then reports.
        return answer->value ? textAt(*answer->value, field) : QString::fromUtf8(answer->error->what());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<DevService>();
        // Stops the whole run at once with the service's own reason if it did not start, since no
        // row could pass without it.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_client = std::make_unique<ApiClient>(
            ApiClient::Config{m_service->baseUrl(), m_service->caCertificates()}, 5s, 5s);
        AuthService auth(*m_client);
        const DevService::Account wallet = DevService::walletAccount();
        // Logs in as the service's wallet account, so the wallet and checkout routes answer with
        // that account's data.
        const auto login = track(auth.login(wallet.email, wallet.password, QStringLiteral("device-1")));
        QTRY_VERIFY_WITH_TIMEOUT(login->done, 15'000);
        QVERIFY2(login->value, login->error ? login->error->what() : "");
        // Must happen before any slot runs, because every later call relies on this token.
        m_client->setToken(login->value->token);
    }

    // Leaves AppLocale::mn behind, the locale the loop in textsFollowTheLanguage also ends on.
    void cleanupTestCase() { S::setLocale(AppLocale::mn); }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("field"); // empty: the failure's message
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("mongolian");

        const QJsonObject none;
        QTest::newRow("wrong password")
            << QByteArray("POST") << u"/api/v1/auth/login"_qs
            << QJsonObject{{"email", "demo@tovra.mn"}, {"password", "not-the-password"}} << QString()
            << u"Invalid email or password."_qs << u"Имэйл эсвэл нууц үг буруу байна."_qs;
        QTest::newRow("expired promo code")
            << QByteArray("POST") << u"/api/v1/promo/validate"_qs << QJsonObject{{"code", "SUMMER2023"}}
            << u"reason"_qs << u"This promo code has expired."_qs
            << u"Энэ промо кодын хугацаа дууссан байна."_qs;
        QTest::newRow("promo code for another plan")
            << QByteArray("POST") << u"/api/v1/promo/validate"_qs
            << QJsonObject{{"code", "FREE30"}, {"package", "family"}} << u"reason"_qs
            << u"FREE30 is for the personal plan only."_qs
            << u"FREE30 кодыг зөвхөн хувийн багц авахад ашиглана."_qs;
        QTest::newRow("refused quote")
            << QByteArray("POST") << u"/api/v1/checkout/quote"_qs
            << QJsonObject{{"package", "personal"}, {"promo_code", "NOSUCHCODE"}, {"cycle", "monthly"}}
            << QString() << u"This promo code was not found."_qs << u"Ийм промо код олдсонгүй."_qs;
        // The seed movements sit in the list at fixed positions. Index 0 is read here, which is
        // why liveTopUpReadsLikeTheSeed, whose fresh movement is expected at the head, is declared
        // after this slot.
        QTest::newRow("seed top-up")
            << QByteArray("GET") << u"/api/v1/wallet/transactions"_qs << none << u"data.0.description"_qs
            << u"QPay top-up 28,290₮"_qs << u"QPay цэнэглэлт 28,290₮"_qs;
        QTest::newRow("seed bonus use")
            << QByteArray("GET") << u"/api/v1/wallet/transactions"_qs << none << u"data.2.description"_qs
            << u"Bonus used for Personal plan · 1 month"_qs
            << u"Урамшуулал ашигласан: Хувийн багц · 1 сар"_qs;
        QTest::newRow("seed cashback")
            << QByteArray("GET") << u"/api/v1/wallet/transactions"_qs << none << u"data.1.description"_qs
            << u"Cashback for Personal plan · 1 month"_qs << u"Буцаан олголт: Хувийн багц · 1 сар"_qs;
        // The third link of a top-up answer, index 2, carries the bank whose name is compared.
        QTest::newRow("bank name")
            << QByteArray("POST") << u"/api/v1/wallet/topup"_qs << QJsonObject{{"amount", 34500}}
            << u"links.2.name"_qs << u"Trade and Development Bank"_qs << u"Худалдаа хөгжлийн банк"_qs;
        QTest::newRow("plan name")
            << QByteArray("GET") << u"/api/v1/plans"_qs << none << u"data.4.name"_qs
            << u"Extra device slot"_qs << u"Нэмэлт төхөөрөмжийн эрх"_qs;
    }

    void textsFollowTheLanguage()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, field);
        QFETCH(QString, english);
        QFETCH(QString, mongolian);

        // Each language twice over, switching between calls on one client.
        for (const AppLocale locale : {AppLocale::mn, AppLocale::en, AppLocale::mn}) {
            // The order mn, en, mn makes each expected text follow a switch both into and out of a
            // language on one client. A text kept from the first call would fail the third
            // comparison.
            S::setLocale(locale);
            QCOMPARE(call(method, path, body, field), locale == AppLocale::mn ? mongolian : english);
        }
    }

    // A movement the service writes now reads like the seed's movements of the same kind.
    void liveTopUpReadsLikeTheSeed()
    {
        // The expected descriptions below are the Mongolian forms, so the locale is fixed first.
        S::setLocale(AppLocale::mn);
        const auto topup = track(m_client->post(u"/api/v1/wallet/topup"_qs, JsonBody(QJsonObject{{"amount", 34500}})));
        QTRY_VERIFY_WITH_TIMEOUT(topup->done, 15'000);
        QVERIFY2(topup->value, topup->error ? topup->error->what() : "");
        // Marks the new payment paid through the service itself, using the payment_id from the
        // top-up answer, before the list is read.
        QVERIFY(m_service->markPaid(topup->value->value(u"payment_id"_qs).toString()));

        const auto list = track(m_client->get(u"/api/v1/wallet/transactions"_qs));
        QTRY_VERIFY_WITH_TIMEOUT(list->done, 15'000);
        QVERIFY2(list->value, list->error ? list->error->what() : "");
        const QJsonArray data = list->value->value(u"data"_qs).toArray();
        // The amount 34500 is expected with a comma thousands separator, 34,500, and the fresh
        // movement is expected at the head of the list.
        QCOMPARE(data.first().toObject().value(u"description"_qs).toString(), u"QPay цэнэглэлт 34,500₮"_qs);
        // The last entry of the list is expected to carry the same text.
        QCOMPARE(data.last().toObject().value(u"description"_qs).toString(), u"QPay цэнэглэлт 34,500₮"_qs);
    }
};

QTEST_GUILESS_MAIN(TestServiceLanguage)
#include "tst_service_language.moc"
