// Catalogue entries, the server as pages see it, and the VPN profile.

#include "server_model.h"
#include "vpn_profile.h"

#include "l10n/app_localizations.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Text that is not a JSON object gives an empty object.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TestServerModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // catalogueEntry and catalogueCountries switch the locale, so each test starts in English to
    // keep one test's language out of the next.
    void init() { S::setLocale(AppLocale::en); }

    void catalogueEntry_data()
    {
        // mongolian picks the locale that is set after parsing; the other columns are what the
        // server must report under that locale.
        QTest::addColumn<bool>("mongolian");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("flagCode");
        QTest::addColumn<QString>("countryLabel");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<bool>("unavailable");

        QTest::newRow("full entry")
            << false << QByteArray(R"({"id":"kr-1","name":"Seoul 1","country_code":"KR","country_name":"South Korea","location":"Seoul","status":"active"})")
            << u"kr-1"_s << u"South Korea — Seoul"_s << u"KR"_s << u"South Korea"_s << u"South Korea — Seoul"_s << false;
        QTest::newRow("full entry, Mongolian")
            << true << QByteArray(R"({"id":"kr-1","name":"Seoul 1","country_code":"KR","country_name":"South Korea","location":"Seoul","status":"active"})")
            << u"kr-1"_s << u"Өмнөд Солонгос — Сөүл"_s << u"KR"_s << u"Өмнөд Солонгос"_s << u"Өмнөд Солонгос — Сөүл"_s << false;
        // When the location equals the country name, the label names it once and countryLabel is
        // empty.
        QTest::newRow("a place that is its country is named once")
            << false << QByteArray(R"({"id":"sg-1","country_code":"SG","country_name":"Singapore","location":"Singapore"})")
            << u"sg-1"_s << u"Singapore"_s << u"SG"_s << QString() << u"Singapore"_s << false;
        QTest::newRow("a place that is its country is named once, Mongolian")
            << true << QByteArray(R"({"id":"sg-1","country_code":"SG","country_name":"Singapore","location":"Singapore"})")
            << u"sg-1"_s << u"Сингапур"_s << u"SG"_s << QString() << u"Сингапур"_s << false;
        // In Mongolian the country name comes from the code, and the service's country_name is
        // ignored.
        QTest::newRow("the country comes from the code, not the service's text")
            << true << QByteArray(R"({"id":"us-1","country_code":"US","country_name":"United States","location":"New York"})")
            << u"us-1"_s << u"АНУ — Нью-Йорк"_s << u"US"_s << u"АНУ"_s << u"АНУ — Нью-Йорк"_s << false;
        // country_code and location are trimmed and the code is upper-cased; a numeric id becomes
        // its decimal text.
        QTest::newRow("lower-case jp with spaces reads JP")
            << false << QByteArray(R"({"id":7,"name":"Tokyo","country_code":" jp ","location":" Tokyo "})")
            << u"7"_s << u"Japan — Tokyo"_s << u"JP"_s << u"Japan"_s << u"Japan — Tokyo"_s << false;
        // IS has no localized name, so even in Mongolian the service's country_name and location
        // are kept.
        QTest::newRow("a place outside the table keeps the service's name, Mongolian")
            << true << QByteArray(R"({"id":"is-1","country_code":"IS","country_name":"Iceland","location":"Reykjavik"})")
            << u"is-1"_s << u"Iceland — Reykjavik"_s << u"IS"_s << u"Iceland"_s << u"Iceland — Reykjavik"_s << false;
        // Only lower-case active counts as available, so Active with a capital marks the server
        // unavailable; a missing status, as in the rows above, leaves it available.
        QTest::newRow("status Active with a capital is unavailable")
            << false << QByteArray(R"({"id":"a","location":"Paris","country_name":"France","status":"Active"})")
            << u"a"_s << u"France — Paris"_s << QString() << u"France"_s << u"France — Paris"_s << true;
        // Without a location the name stands in, country_name is trimmed, and with no country_code
        // flagCode stays empty.
        QTest::newRow("empty location falls back to the name")
            << false << QByteArray(R"({"id":"b","name":"Berlin 2","country_name":" Germany "})")
            << u"b"_s << u"Germany — Berlin 2"_s << QString() << u"Germany"_s << u"Germany — Berlin 2"_s << false;
        // With no country code, this legacy name gives JP for both flag and country label, keeps
        // the name as the label and shows the localized Japan as the display name.
        QTest::newRow("legacy Japan without a country code")
            << false << QByteArray(R"({"id":"old","name":"VOZOROZ-JAPAN"})")
            << u"old"_s << u"VOZOROZ-JAPAN"_s << u"JP"_s << u"JP"_s << u"Japan"_s << false;
        QTest::newRow("legacy Japan without a country code, Mongolian")
            << true << QByteArray(R"({"id":"old","name":"VOZOROZ-JAPAN"})")
            << u"old"_s << u"VOZOROZ-JAPAN"_s << u"JP"_s << u"JP"_s << u"Япон"_s << false;
        // A country code takes precedence over the legacy name, which then counts only as a place
        // name.
        QTest::newRow("legacy name with another country code is not Japan")
            << false << QByteArray(R"({"id":"old","name":"vozoroz-japan","country_code":"KR"})")
            << u"old"_s << u"South Korea — vozoroz-japan"_s << u"KR"_s << u"South Korea"_s
            << u"South Korea — vozoroz-japan"_s << false;
        // An empty object gives empty strings everywhere, with the id present but empty.
        QTest::newRow("nothing at all")
            << false << QByteArray("{}") << QString() << QString() << QString() << QString() << QString() << false;
    }
    void catalogueEntry()
    {
        QFETCH(bool, mongolian);
        QFETCH(QByteArray, entry);
        QFETCH(QString, id);
        QFETCH(QString, label);
        QFETCH(QString, flagCode);
        QFETCH(QString, countryLabel);
        QFETCH(QString, displayName);
        QFETCH(bool, unavailable);
        // Parsing happens under the English locale set by init, and the language is switched only
        // afterwards.
        const VpnServer server = ServerModel::fromJson(json(entry.constData())).toVpnServer();
        // Named when read: the language of that moment counts, not that of the catalogue's arrival.
        S::setLocale(mongolian ? AppLocale::mn : AppLocale::en);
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
        // Equality goes by identity, not by fields: a copy equals the original, but a second
        // conversion of the same model does not.
        const VpnServer copy = first;
        QVERIFY(first == copy);
        QVERIFY(!(first == model.toVpnServer()));
        // The placeholder knows it is one, carries the English no-selection label and is not
        // marked unavailable.
        QVERIFY(VpnServer::placeholder().isPlaceholder());
        QCOMPARE(VpnServer::placeholder().label(), u"No server selected"_s);
        QVERIFY(!VpnServer::placeholder().unavailable());
    }

    // The plans' line of countries comes from the catalogue: each country once, in its order, in
    // the language of the moment, a legacy entry as Japan.
    void catalogueCountries_data()
    {
        QTest::addColumn<bool>("mongolian");
        QTest::addColumn<QByteArrayList>("entries");
        QTest::addColumn<QStringList>("countries");
        // sg-2's lower-case code merges with sg-1, the legacy entry without a code counts as Japan
        // and adds nothing new, and xx-1 with an empty code and name adds no country.
        const QByteArrayList catalogue{
            R"({"id":"sg-1","country_code":"SG","country_name":"Singapore","location":"Singapore"})",
            R"({"id":"jp-1","country_code":"JP","country_name":"Japan","location":"Tokyo"})",
            R"({"id":"sg-2","country_code":"sg","country_name":"Singapore","location":"Singapore"})",
            R"({"id":"old","name":"vozoroz-japan","location":"Tokyo"})",
            R"({"id":"xx-1","country_code":"","country_name":"","location":"Nowhere"})",
        };
        QTest::newRow("English") << false << catalogue << QStringList{u"Singapore"_s, u"Japan"_s};
        QTest::newRow("Mongolian") << true << catalogue << QStringList{u"Сингапур"_s, u"Япон"_s};
        QTest::newRow("empty catalogue") << false << QByteArrayList() << QStringList();
    }
    void catalogueCountries()
    {
        QFETCH(bool, mongolian);
        QFETCH(QByteArrayList, entries);
        // The placeholder at the head must not add a country.
        QList<VpnServer> servers{VpnServer::placeholder()};
        for (const QByteArray &entry : entries)
            servers.append(ServerModel::fromJson(json(entry.constData())).toVpnServer());
        S::setLocale(mongolian ? AppLocale::mn : AppLocale::en);
        // QTEST compares the result against this row's countries column.
        QTEST(VpnServer::countriesOf(servers), "countries");
    }

    void profile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("connectable"); // server ids; "error" when the parse fails
        // Of the five entries only a and d are connectable: b uses another protocol, c has an
        // empty link and the bare string is skipped; extra fields such as port and params do not
        // matter.
        QTest::newRow("only vless-reality with a link")
            << QByteArray(R"({"uuid":"u","device_limit":3,"servers":[)"
                       "{\"server_id\":\"a\",\"name\":\"A\",\"protocol\":\"vless-reality\",\"link\":\"vless://1@h:1\",\"port\":443},"
                       "{\"server_id\":\"b\",\"protocol\":\"vless\",\"link\":\"vless://1@h:1\"},"
                       R"({"server_id":"c","protocol":"vless-reality","link":""},)"
                       R"("not an object",)"
                       "{\"server_id\":\"d\",\"protocol\":\"vless-reality\",\"link\":\"vless://2@h:2\",\"params\":{\"x\":\"y\"}}]}")
            << QStringList{u"a"_s, u"d"_s};
        // An object where a list belongs gives no servers rather than an error.
        QTest::newRow("servers not a list") << QByteArray(R"({"servers":{}})") << QStringList();
        // A wrongly typed device_limit or port throws VpnProfileError, which the test turns into
        // the error marker.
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
