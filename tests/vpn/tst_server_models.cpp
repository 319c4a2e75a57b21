// Catalogue entries, the server as pages see it, and the VPN profile.

#include "server_model.h"
#include "vpn_profile.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TestServerModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueEntry_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("flagCode");
        QTest::addColumn<QString>("countryLabel");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<bool>("unavailable");

        QTest::newRow("full entry")
            << QByteArray(R"({"id":"kr-1","name":"Seoul 1","country_code":"KR","country_name":"South Korea","location":"Seoul","status":"active"})")
            << u"kr-1"_s << u"South Korea — Seoul"_s << u"KR"_s << u"South Korea"_s << u"South Korea — Seoul"_s << false;
        QTest::newRow("lower-case jp with spaces reads JP")
            << QByteArray(R"({"id":7,"name":"Tokyo","country_code":" jp ","location":" Tokyo "})")
            << u"7"_s << u"Tokyo"_s << u"JP"_s << u"JP"_s << u"Tokyo"_s << false;
        QTest::newRow("status Active with a capital is unavailable")
            << QByteArray(R"({"id":"a","location":"Paris","country_name":"France","status":"Active"})")
            << u"a"_s << u"France — Paris"_s << QString() << u"France"_s << u"France — Paris"_s << true;
        QTest::newRow("empty location falls back to the name")
            << QByteArray(R"({"id":"b","name":"Berlin 2","country_name":" Germany "})")
            << u"b"_s << u"Germany — Berlin 2"_s << QString() << u"Germany"_s << u"Germany — Berlin 2"_s << false;
        QTest::newRow("legacy Japan without a country code")
            << QByteArray(R"({"id":"old","name":"VOZOROZ-JAPAN"})")
            << u"old"_s << u"VOZOROZ-JAPAN"_s << u"JP"_s << u"JP"_s << u"Japan"_s << false;
        QTest::newRow("legacy name with another country code is not Japan")
            << QByteArray(R"({"id":"old","name":"vozoroz-japan","country_code":"KR"})")
            << u"old"_s << u"vozoroz-japan"_s << u"KR"_s << u"KR"_s << u"vozoroz-japan"_s << false;
        QTest::newRow("nothing at all")
            << QByteArray("{}") << QString() << QString() << QString() << QString() << QString() << false;
    }
    void catalogueEntry()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, id);
        QFETCH(QString, label);
        QFETCH(QString, flagCode);
        QFETCH(QString, countryLabel);
        QFETCH(QString, displayName);
        QFETCH(bool, unavailable);
        const VpnServer server = ServerModel::fromJson(json(entry.constData())).toVpnServer();
        QCOMPARE(server.id(), std::optional(id)); // a catalogue entry always has an id, even ""
        QCOMPARE(server.label(), label);
        QCOMPARE(server.flagCode(), flagCode);
        QCOMPARE(server.countryLabel(), countryLabel);
        QCOMPARE(server.displayName(), displayName);
        QCOMPARE(server.unavailable(), unavailable);
    }

    void serversCompareByIdentity()
    {
        const ServerModel model = ServerModel::fromJson(json(R"({"id":"x","location":"Oslo"})"));
        const VpnServer first = model.toVpnServer();
        const VpnServer copy = first;
        QVERIFY(first == copy);
        QVERIFY(!(first == model.toVpnServer()));
        QVERIFY(VpnServer::placeholder().isPlaceholder());
        QCOMPARE(VpnServer::placeholder().label(), u"No server selected"_s);
        QVERIFY(!VpnServer::placeholder().unavailable());
    }

    void profile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("connectable"); // server ids; "error" when the parse fails
        QTest::newRow("only vless-reality with a link")
            << QByteArray(R"({"uuid":"u","device_limit":3,"servers":[)"
                       "{\"server_id\":\"a\",\"name\":\"A\",\"protocol\":\"vless-reality\",\"link\":\"vless://1@h:1\",\"port\":443},"
                       "{\"server_id\":\"b\",\"protocol\":\"vless\",\"link\":\"vless://1@h:1\"},"
                       R"({"server_id":"c","protocol":"vless-reality","link":""},)"
                       R"("not an object",)"
                       "{\"server_id\":\"d\",\"protocol\":\"vless-reality\",\"link\":\"vless://2@h:2\",\"params\":{\"x\":\"y\"}}]}")
            << QStringList{u"a"_s, u"d"_s};
        QTest::newRow("servers not a list") << QByteArray(R"({"servers":{}})") << QStringList();
        QTest::newRow("device_limit not a number") << QByteArray(R"({"device_limit":"3","servers":[]})") << QStringList{u"error"_s};
        QTest::newRow("port not a number")
            << QByteArray(R"({"servers":[{"server_id":"a","protocol":"vless-reality","link":"l","port":"443"}]})")
            << QStringList{u"error"_s};
    }
    void profile()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, connectable);
        QStringList ids;
        try {
            for (const VpnConfigServer &server : VpnProfile::fromJson(json(body.constData())).connectableServers())
                ids.append(server.serverId);
        } catch (const VpnProfileError &) {
            ids = {u"error"_s};
        }
        QCOMPARE(ids, connectable);
    }
};

QTEST_GUILESS_MAIN(TestServerModels)
#include "tst_server_models.moc"
