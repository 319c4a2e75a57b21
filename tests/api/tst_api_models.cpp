// Lenient readers and helpers of the API client: tables of service answers, no network.

#include "api_client.h"
#include "api_exception.h"
#include "api_service.h"
#include "auth_result.h"
#include "json_body.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Parses the text with Qt's JSON reader; text that fails to parse or whose top level is not an
// object gives an empty QJsonObject, which several rows rely on.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

using OptionalText = std::optional<QString>;
using OptionalUser = std::optional<AuthUser>;

} // namespace

// Table-driven checks of the lenient readers and small helpers of the API client: each _data slot
// fills rows that the slot of the same name fetches column by column, and no request is sent.
class TestApiModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an answer body with the fields AuthResult::fromJson must pick out, and none
    // means the field stays unset. The first rows fix precedence: an empty access_token is passed
    // over for jwt, token wins over accessToken and jwt whatever the key order, and a token that
    // is not a string counts as absent.
    void authResult_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<OptionalText>("token");
        QTest::addColumn<OptionalText>("refreshToken");
        QTest::addColumn<OptionalText>("deviceId");
        QTest::addColumn<OptionalUser>("user");

        const OptionalText none;
        QTest::newRow("empty access_token, then jwt")
            << QByteArray(R"({"access_token":"","jwt":"j.w.t"})") << OptionalText("j.w.t") << none
            << none << OptionalUser();
        QTest::newRow("key order: token first")
            << QByteArray(R"({"jwt":"c","accessToken":"b","token":"a"})") << OptionalText("a")
            << none << none << OptionalUser();
        QTest::newRow("numeric token is no token")
            << QByteArray(R"({"token":12345})") << none << none << none << OptionalUser();
        QTest::newRow("camel-case refresh and device")
            << QByteArray(R"({"refreshToken":"r","deviceId":"d"})") << none << OptionalText("r")
            << OptionalText("d") << OptionalUser();
        // A null user falls back to the data object, and the numeric user_id 42 must come out as
        // the id text "42".
        QTest::newRow("user null, data with numeric user_id")
            << QByteArray(R"({"user":null,"data":{"user_id":42,"email":"a@b.mn"}})") << none << none
            << none << OptionalUser(AuthUser{"42", "a@b.mn"});
        QTest::newRow("user object wins over data")
            << QByteArray(R"({"user":{"id":"u1","email":"u@b.mn"},"data":{"id":"d1"}})") << none
            << none << none << OptionalUser(AuthUser{"u1", "u@b.mn"});
        // With no user object, a top-level email makes a user from the top-level id, so the number
        // 7 becomes the text "7".
        QTest::newRow("top-level email")
            << QByteArray(R"({"token":"t","id":7,"email":"top@b.mn"})") << OptionalText("t") << none
            << none << OptionalUser(AuthUser{"7", "top@b.mn"});
        QTest::newRow("top-level email, id from user_id")
            << QByteArray(R"({"user_id":"x9","email":"top@b.mn"})") << none << none << none
            << OptionalUser(AuthUser{"x9", "top@b.mn"});
        QTest::newRow("user object without email")
            << QByteArray(R"({"user":{"id":"u2"}})") << none << none << none
            << OptionalUser(AuthUser{"u2", ""});
        // A user that is a list yields no user, because there is no top-level email to fall back
        // on.
        QTest::newRow("user that is a list, no top-level email")
            << QByteArray(R"({"user":[1,2]})") << none << none << none << OptionalUser();
        // A null id is skipped in favour of user_id, and the number 3.5 is expected as the text
        // "3.5".
        QTest::newRow("null id falls back to user_id")
            << QByteArray(R"({"user":{"id":null,"user_id":3.5}})") << none << none << none
            << OptionalUser(AuthUser{"3.5", ""});
        QTest::newRow("empty object") << QByteArray("{}") << none << none << none << OptionalUser();
    }

    // All four fields are compared on every row, so each row also proves that fields it expects as
    // none are not filled from another key.
    void authResult()
    {
        QFETCH(QByteArray, json);
        QFETCH(OptionalText, token);
        QFETCH(OptionalText, refreshToken);
        QFETCH(OptionalText, deviceId);
        QFETCH(OptionalUser, user);
        const AuthResult result = AuthResult::fromJson(parse(json.constData()));
        QCOMPARE(result.token, token);
        QCOMPARE(result.refreshToken, refreshToken);
        QCOMPARE(result.deviceId, deviceId);
        QCOMPARE(result.user, user);
    }

    // ApiService::items must keep only the object entries of a data array, in their order; a data
    // object, or items under any other key, gives an empty list.
    void items_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::newRow("objects in order") << QByteArray(R"({"data":[{"id":1},{"id":2}]})") << 2;
        QTest::newRow("non-objects skipped") << QByteArray(R"({"data":[1,"x",null,{"id":3},[]]})") << 1;
        QTest::newRow("data is an object") << QByteArray(R"({"data":{"id":1}})") << 0;
        QTest::newRow("no data") << QByteArray(R"({"items":[{"id":1}]})") << 0;
    }

    void items()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        const QList<QJsonObject> items = ApiService::items(parse(json.constData()));
        QCOMPARE(items.size(), count);
        // Only the two-object row checks the order, through the ids 1 and 2.
        if (count == 2) {
            QCOMPARE(items[0].value("id").toInt(), 1);
            QCOMPARE(items[1].value("id").toInt(), 2);
        }
    }

    // extractError must return the first non-empty string among the message keys, message before
    // detail, skipping numbers, objects and lists under message, error and msg. extractCode
    // accepts only a string, so the number 409 gives none.
    void extractError_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<OptionalText>("message");
        QTest::addColumn<OptionalText>("code");
        QTest::newRow("message first") << QByteArray(R"({"detail":"d","message":"m"})") << OptionalText("m") << OptionalText();
        QTest::newRow("empty message, then detail") << QByteArray(R"({"message":"","detail":"d"})") << OptionalText("d") << OptionalText();
        QTest::newRow("non-text values passed over") << QByteArray(R"({"message":5,"error":{"a":1},"msg":["x"],"detail":"d"})") << OptionalText("d") << OptionalText();
        QTest::newRow("nothing") << QByteArray(R"({"status":"bad"})") << OptionalText() << OptionalText();
        QTest::newRow("code") << QByteArray(R"({"code":"DEVICE_LIMIT"})") << OptionalText() << OptionalText("DEVICE_LIMIT");
        QTest::newRow("numeric code is none") << QByteArray(R"({"code":409})") << OptionalText() << OptionalText();
    }

    void extractError()
    {
        QFETCH(QByteArray, json);
        QFETCH(OptionalText, message);
        QFETCH(OptionalText, code);
        QCOMPARE(ApiClient::extractError(parse(json.constData())), message);
        QCOMPARE(ApiClient::extractCode(parse(json.constData())), code);
    }

    // asMap must return the body's object only when the whole body is a JSON object; a list, an
    // empty body, markup or a bare string all give an empty object.
    void asMap_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("object") << QByteArray(R"({"a":true})") << QJsonObject{{"a", true}};
        QTest::newRow("list") << QByteArray("[{\"a\":1}]") << QJsonObject{};
        QTest::newRow("empty") << QByteArray() << QJsonObject{};
        QTest::newRow("not JSON") << QByteArray("<html/>") << QJsonObject{};
        QTest::newRow("text") << QByteArray("\"hello\"") << QJsonObject{};
    }

    void asMap()
    {
        QFETCH(QByteArray, body);
        QFETCH(QJsonObject, expected);
        QCOMPARE(ApiClient::asMap(body), expected);
    }

    // JsonBody must serialise keys in insertion order, including a key added after construction.
    // It must escape the quote inside the password, and an empty body must give "{}".
    void jsonBodyKeepsKeyOrder()
    {
        JsonBody body{{"email", "a@b.mn"}, {"password", "p\"w"}};
        body.add("device_id", "d1");
        QCOMPARE(body.toJson(), QByteArray("{\"email\":\"a@b.mn\",\"password\":\"p\\\"w\",\"device_id\":\"d1\"}"));
        QCOMPARE(JsonBody().toJson(), QByteArray("{}"));
        // toObject must expose the same pairs, here read back by key.
        QCOMPARE(body.toObject().value("device_id").toString(), QStringLiteral("d1"));
    }

    // toString puts status and code in parentheses and the message after the colon; an absent
    // status and an absent code each print as null.
    void exceptionText()
    {
        QCOMPARE(ApiException(404, "Gone", QStringLiteral("NOPE")).toString(),
                 QStringLiteral("ApiException(404, NOPE): Gone"));
        QCOMPARE(ApiException(std::nullopt, "Offline").toString(),
                 QStringLiteral("ApiException(null, null): Offline"));
    }

    void acceptableBaseUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("https") << "https://api.tovra.mn" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http to localhost") << "http://localhost:8080" << true;
        QTest::newRow("http to ::1") << "http://[::1]:8080" << true;
        QTest::newRow("http elsewhere") << "http://api.tovra.mn" << false;
        QTest::newRow("http to a LAN address") << "http://192.168.1.5" << false;
        QTest::newRow("other scheme") << "ftp://api.tovra.mn" << false;
        QTest::newRow("no host") << "https://" << false;
    }

    void acceptableBaseUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, acceptable);
        QCOMPARE(ApiClient::isAcceptableBaseUrl(QUrl(url)), acceptable);
    }
};

// Builds a main without a GUI that runs every private slot in order, each _data slot feeding its
// test.
QTEST_GUILESS_MAIN(TestApiModels)
#include "tst_api_models.moc"
