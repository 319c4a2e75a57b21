// The converter's whole-device configuration: what it adds to the proxy-only one, what it refuses,
// how a server name is pinned, and that the real core loads the result.

#include "vless_server.h"

#include "tunnel/vless_link.h"
#include "tunnel/whole_device_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the proxy-only core configuration from a VLESS link with buildXrayConfig, then checks
// what wholeDeviceConfig adds to it: the capture inbounds, a first routing rule that sends them to
// the proxy, a socket mark on each outbound and an access log set to none. Data-driven cases check
// which settings make it throw VlessLinkError, how pinServerAddress swaps a host name for an
// address while keeping the name the server expects, and how serverEndpoints lists each address,
// port and UDP flag. The last case pipes the result into the installed v2ray in its test mode to
// prove the core accepts it.
const QString kLink = u"vless://11111111-2222-3333-4444-555555555555@vpn.example.com:443?security=tls&type=tcp#X"_s;

// Valid settings each case starts from: distinct redirect and DNS ports and a resolver given as an
// IP literal. Only the mark and the IPv6 flag can be changed by the caller.
WholeDeviceSettings settings(quint32 mark = 0x70766e, bool ipv6 = true)
{
    WholeDeviceSettings whole;
    whole.redirectPort = 41000;
    whole.dnsPort = 41001;
    whole.resolver = u"9.9.9.9"_s;
    whole.mark = mark;
    whole.ipv6 = ipv6;
    return whole;
}

// Returns the first inbound whose tag matches, or an empty object when none does, so a comparison
// against an absent inbound fails instead of crashing.
QJsonObject inboundTagged(const QJsonObject &config, const QString &tag)
{
    for (const QJsonValue &inbound : config.value(u"inbounds"_s).toArray()) {
        if (inbound.toObject().value(u"tag"_s).toString() == tag)
            return inbound.toObject();
    }
    return {};
}

// Expects a non-empty outbounds array; the proxy outbound built from the link is read as its first
// entry.
QJsonObject firstOutbound(const QJsonObject &config)
{
    return config.value(u"outbounds"_s).toArray().first().toObject();
}

} // namespace

// Registers ServerEndpoint so that QList<ServerEndpoint> can be a QTest data column.
Q_DECLARE_METATYPE(ServerEndpoint)

class TestWholeDeviceConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addsCaptureInboundsBesideTheProxy_data();
    void addsCaptureInboundsBesideTheProxy();
    void marksEveryOutbound();
    void refusesWhatTheCaptureCannotUse_data();
    void refusesWhatTheCaptureCannotUse();
    void pinsServerNamesKeepingWhatTheServerExpects_data();
    void pinsServerNamesKeepingWhatTheServerExpects();
    void namesEachServerWithItsPortAndProtocol_data();
    void namesEachServerWithItsPortAndProtocol();
    void theCoreLoadsIt();
};

// The tags column holds the full expected inbound list in order; the IPv6 DNS inbound appears only
// when IPv6 loopback is enabled.
void TestWholeDeviceConfig::addsCaptureInboundsBesideTheProxy_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("IPv4 and IPv6 loopback")
        << true << QStringList{u"socks-in"_s, u"redirect-in"_s, u"dns-in"_s, u"dns6-in"_s};
    QTest::newRow("no IPv6 loopback") << false << QStringList{u"socks-in"_s, u"redirect-in"_s, u"dns-in"_s};
}

void TestWholeDeviceConfig::addsCaptureInboundsBesideTheProxy()
{
    QFETCH(bool, ipv6);
    QFETCH(QStringList, tags);
    // The proxy-only configuration is the baseline that every capture inbound is added beside.
    const QJsonObject proxyOnly = buildXrayConfig(parseVlessLink(kLink));
    const QJsonObject config = wholeDeviceConfig(proxyOnly, settings(0x70766e, ipv6));

    QStringList found;
    for (const QJsonValue &inbound : config.value(u"inbounds"_s).toArray())
        found.append(inbound.toObject().value(u"tag"_s).toString());
    // Comparing string lists checks order too, so socks-in must stay first and the capture
    // inbounds must follow in this sequence.
    QCOMPARE(found, tags);
    // The SOCKS inbound must be carried over unchanged from the proxy-only configuration.
    QCOMPARE(inboundTagged(config, u"socks-in"_s), inboundTagged(proxyOnly, u"socks-in"_s));

    const QJsonObject redirect = inboundTagged(config, u"redirect-in"_s);
    QCOMPARE(redirect.value(u"listen"_s).toString(), u"127.0.0.1"_s);
    QCOMPARE(redirect.value(u"port"_s).toInt(), 41000);
    QCOMPARE(redirect.value(u"protocol"_s).toString(), u"dokodemo-door"_s);
    // followRedirect makes the dokodemo-door inbound send each connection to its original
    // destination, not to a fixed one.
    QCOMPARE(redirect.value(u"settings"_s).toObject().value(u"followRedirect"_s).toBool(), true);
    const QJsonObject dns = inboundTagged(config, u"dns-in"_s);
    QCOMPARE(dns.value(u"port"_s).toInt(), 41001);
    QCOMPARE(dns.value(u"settings"_s).toObject().value(u"address"_s).toString(), u"9.9.9.9"_s);
    // The DNS inbound forwards to the configured resolver on port 53 over both TCP and UDP.
    QCOMPARE(dns.value(u"settings"_s).toObject().value(u"port"_s).toInt(), 53);
    QCOMPARE(dns.value(u"settings"_s).toObject().value(u"network"_s).toString(), u"tcp,udp"_s);
    if (ipv6)
        QCOMPARE(inboundTagged(config, u"dns6-in"_s).value(u"listen"_s).toString(), u"::1"_s);

    // Captured traffic takes the tunnel first of all rules; nothing keeps a record of it.
    const QJsonObject rule = config.value(u"routing"_s).toObject().value(u"rules"_s).toArray().first().toObject();
    // tags.mid(1) skips socks-in: every capture inbound, but not the SOCKS one, must be named in
    // the first rule.
    QCOMPARE(rule.value(u"outboundTag"_s).toString(), u"proxy"_s);
    for (const QString &tag : tags.mid(1))
        QVERIFY(rule.value(u"inboundTag"_s).toArray().contains(tag));
    QCOMPARE(config.value(u"log"_s).toObject().value(u"access"_s).toString(), u"none"_s);
}

void TestWholeDeviceConfig::marksEveryOutbound()
{
    const QJsonObject proxyOnly = buildXrayConfig(parseVlessLink(kLink));
    const QJsonObject marked = wholeDeviceConfig(proxyOnly, settings(0x70766e));
    // Each outbound is checked, not only the proxy, so the direct outbounds carry the mark as
    // well.
    for (const QJsonValue &outbound : marked.value(u"outbounds"_s).toArray()) {
        const QJsonObject sockopt =
            outbound.toObject().value(u"streamSettings"_s).toObject().value(u"sockopt"_s).toObject();
        QCOMPARE(sockopt.value(u"mark"_s).toInteger(), 0x70766e);
    }
    // The TLS settings of the proxy stay as they were beside the mark.
    QCOMPARE(firstOutbound(marked).value(u"streamSettings"_s).toObject().value(u"tlsSettings"_s),
             firstOutbound(proxyOnly).value(u"streamSettings"_s).toObject().value(u"tlsSettings"_s));
    // Without a mark (a core that may not set one) the outbounds are untouched.
    QCOMPARE(wholeDeviceConfig(proxyOnly, settings(0)).value(u"outbounds"_s), proxyOnly.value(u"outbounds"_s));
}

void TestWholeDeviceConfig::refusesWhatTheCaptureCannotUse_data()
{
    // Each row breaks one rule the capture depends on, and every row must make the converter
    // throw.
    QTest::addColumn<QString>("resolver");
    QTest::addColumn<int>("redirectPort");
    QTest::addColumn<int>("dnsPort");
    QTest::newRow("resolver a name") << u"dns.google"_s << 41000 << 41001;
    QTest::newRow("no resolver") << QString() << 41000 << 41001;
    // The resolver must be a bare address; a value with anything appended is refused, like a host
    // name.
    QTest::newRow("resolver with rubbish") << u"1.1.1.1; rm"_s << 41000 << 41001;
    QTest::newRow("no redirect port") << u"1.1.1.1"_s << 0 << 41001;
    QTest::newRow("no dns port") << u"1.1.1.1"_s << 41000 << 0;
    // The redirect and DNS inbounds cannot share one port.
    QTest::newRow("one port for both") << u"1.1.1.1"_s << 41000 << 41000;
}

void TestWholeDeviceConfig::refusesWhatTheCaptureCannotUse()
{
    QFETCH(QString, resolver);
    QFETCH(int, redirectPort);
    QFETCH(int, dnsPort);
    // Starting from valid settings means only the row's three fields differ from a configuration
    // that is accepted.
    WholeDeviceSettings whole = settings();
    whole.resolver = resolver;
    whole.redirectPort = quint16(redirectPort);
    whole.dnsPort = quint16(dnsPort);
    // The exception has to come from wholeDeviceConfig itself, since the link parsed here is
    // valid.
    QVERIFY_THROWS_EXCEPTION(VlessLinkError, wholeDeviceConfig(buildXrayConfig(parseVlessLink(kLink)), whole));
}

void TestWholeDeviceConfig::pinsServerNamesKeepingWhatTheServerExpects_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("path");   // where the expected name is, as key/key/...
    QTest::addColumn<QString>("expected");
    // Every row uses host vpn.example.com on port 443; expected is the sni or host from the link
    // when one is given, otherwise that host name.
    const QString base = u"vless://11111111-2222-3333-4444-555555555555@vpn.example.com:443?"_s;
    QTest::newRow("tls without sni") << base + u"security=tls"_s << u"203.0.113.7"_s
                                     << u"tlsSettings/serverName"_s << u"vpn.example.com"_s;
    QTest::newRow("tls with sni") << base + u"security=tls&sni=front.example.org"_s << u"203.0.113.7"_s
                                  << u"tlsSettings/serverName"_s << u"front.example.org"_s;
    QTest::newRow("websocket without host") << base + u"type=ws&path=%2Fws"_s << u"2001:db8::7"_s
                                            << u"wsSettings/headers/Host"_s << u"vpn.example.com"_s;
    QTest::newRow("websocket with host") << base + u"type=ws&host=cdn.example.org"_s << u"203.0.113.7"_s
                                         << u"wsSettings/headers/Host"_s << u"cdn.example.org"_s;
    QTest::newRow("reality with sni")
        << base + u"security=reality&sni=www.example.org&pbk=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ&sid=ab"_s
        << u"203.0.113.7"_s << u"realitySettings/serverName"_s << u"www.example.org"_s;
}

void TestWholeDeviceConfig::pinsServerNamesKeepingWhatTheServerExpects()
{
    QFETCH(QString, link);
    QFETCH(QString, address);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // Not const, because pinServerAddress edits the configuration in place.
    QJsonObject config = buildXrayConfig(parseVlessLink(link));
    const QList<ServerEndpoint> named{{u"vpn.example.com"_s, 443, false}};
    // Before pinning, the only endpoint is the host name from the link, over TCP.
    QCOMPARE(serverEndpoints(config), named);
    pinServerAddress(config, u"vpn.example.com"_s, QHostAddress(address));
    const QList<ServerEndpoint> pinned{{address, 443, false}};
    QCOMPARE(serverEndpoints(config), pinned);

    // Walks the path one key at a time; a missing key gives an undefined value whose string is
    // empty, so the comparison fails.
    QJsonValue value = firstOutbound(config).value(u"streamSettings"_s);
    for (const QString &key : path.split(u'/'))
        value = value.toObject().value(key);
    QCOMPARE(value.toString(), expected);
    // Another name is left alone.
    QJsonObject untouched = buildXrayConfig(parseVlessLink(link));
    // Pinning a name that no outbound uses must leave the configuration equal to a freshly built
    // one.
    pinServerAddress(untouched, u"other.example.com"_s, QHostAddress(address));
    QCOMPARE(untouched, buildXrayConfig(parseVlessLink(link)));
}

void TestWholeDeviceConfig::namesEachServerWithItsPortAndProtocol_data()
{
    // What the network helper lets pass to the server's machine comes from these.
    QTest::addColumn<QString>("outbounds"); // JSON
    QTest::addColumn<QList<ServerEndpoint>>("expected");
    // Rows cover vnext and servers lists, TCP as the default network, UDP for kcp and quic,
    // duplicate removal, and ports that are 0, above 65535, strings or absent all reading 0.
    QTest::newRow("VLESS over TCP") << uR"([{"protocol":"vless","settings":{"vnext":[{"address":"203.0.113.7","port":8443}]},
                                          "streamSettings":{"network":"tcp"}}])"_s
                                    << QList<ServerEndpoint>{{u"203.0.113.7"_s, 8443, false}};
    QTest::newRow("no transport named: TCP") << uR"([{"settings":{"vnext":[{"address":"vpn.example.com","port":443}]}}])"_s
                                             << QList<ServerEndpoint>{{u"vpn.example.com"_s, 443, false}};
    QTest::newRow("mKCP and QUIC run over UDP")
        << uR"([{"settings":{"vnext":[{"address":"a.example.com","port":1}]},"streamSettings":{"network":"kcp"}},
               {"settings":{"servers":[{"address":"b.example.com","port":65535}]},"streamSettings":{"network":"quic"}}])"_s
        << QList<ServerEndpoint>{{u"a.example.com"_s, 1, true}, {u"b.example.com"_s, 65535, true}};
    QTest::newRow("one server twice, once; another port apart")
        << uR"([{"settings":{"vnext":[{"address":"203.0.113.7","port":443},{"address":"203.0.113.7","port":443},
                                      {"address":"203.0.113.7","port":444}]}}])"_s
        << QList<ServerEndpoint>{{u"203.0.113.7"_s, 443, false}, {u"203.0.113.7"_s, 444, false}};
    QTest::newRow("ports out of range or missing read 0")
        << uR"([{"settings":{"vnext":[{"address":"a.example.com","port":0},{"address":"b.example.com","port":65536},
                                      {"address":"c.example.com","port":"443"},{"address":"d.example.com"}]}}])"_s
        << QList<ServerEndpoint>{{u"a.example.com"_s, 0, false}, {u"b.example.com"_s, 0, false},
                                 {u"c.example.com"_s, 0, false}, {u"d.example.com"_s, 0, false}};
    QTest::newRow("outbounds without servers") << uR"([{"protocol":"freedom","tag":"direct"}])"_s
                                               << QList<ServerEndpoint>{};
}

void TestWholeDeviceConfig::namesEachServerWithItsPortAndProtocol()
{
    QFETCH(QString, outbounds);
    QFETCH(QList<ServerEndpoint>, expected);
    // Wraps the parsed array as the only key of a configuration, so only the outbounds affect the
    // result.
    const QJsonObject config{{u"outbounds"_s, QJsonDocument::fromJson(outbounds.toUtf8()).array()}};
    QCOMPARE(serverEndpoints(config), expected);
}

void TestWholeDeviceConfig::theCoreLoadsIt()
{
    // Skips rather than fails when no v2ray binary is available.
    const QString v2ray = VlessServerFixture::v2rayProgram();
    if (v2ray.isEmpty())
        QSKIP("v2ray is not installed");
    const QJsonObject config = wholeDeviceConfig(buildXrayConfig(parseVlessLink(kLink)), settings());
    QProcess core;
    core.setProcessChannelMode(QProcess::MergedChannels);
    // The core's -test mode validates the configuration and exits; here it reads JSON from stdin.
    core.start(v2ray, {u"-test"_s, u"-config"_s, u"stdin:"_s, u"-format"_s, u"json"_s});
    QVERIFY(core.waitForStarted(10000));
    core.write(QJsonDocument(config).toJson());
    // Closing the write channel ends the input, so the core can finish reading and exit.
    core.closeWriteChannel();
    QVERIFY(core.waitForFinished(30000));
    // Output is merged into one channel so that the core's complaint is shown when the exit code
    // is not zero.
    QVERIFY2(core.exitCode() == 0, core.readAll().constData());
}

QTEST_GUILESS_MAIN(TestWholeDeviceConfig)
#include "tst_whole_device_config.moc"
