#include "tunnel/vless_link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// User id shared by every link so expected outbounds can be built from it.
const QString kId = QStringLiteral("b831381d-6324-4d53-ad4f-8cda48b30811");
const QString kKey = QStringLiteral("Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw"); // an x25519 public key

// A typo in an expected JSON literal stops the run with qFatal rather than passing for a converter
// failure.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad expected JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// The proxy outbound is always the first entry of "outbounds".
QJsonObject proxyOf(const QJsonObject &config)
{
    return config.value(QStringLiteral("outbounds")).toArray().at(0).toObject();
}

} // namespace

class TestVlessLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void realityLinkGivesFullConfig();
    void proxyOutbound_data();
    void proxyOutbound();
    void remarkAndSocksPort();
    void malformed_data();
    void malformed();
    void coreAcceptsConfig_data();
    void coreAcceptsConfig();
};

void TestVlessLink::realityLinkGivesFullConfig()
{
    // Query values and the fragment are percent-decoded: spx=%2F gives "/" and the remark's %20
    // gives a space.
    const QString link = QStringLiteral(
        "vless://%1@203.0.113.7:443?encryption=none&flow=xtls-rprx-vision&security=reality&sni=www.microsoft.com"
        "&fp=chrome&pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw&sid=6ba85179e30d4fc2&spx=%2F&type=tcp"
        "&headerType=none#Tokyo%201").arg(kId);
    // Besides the proxy, the configuration carries a loopback SOCKS inbound on port 10808 with UDP
    // and sniffing, error-level logging, "direct" and "blackhole" outbounds and empty routing
    // rules; the flow goes onto the user.
    const QJsonObject expected = json(R"({
      "log": {"loglevel": "error", "access": "none"},
      "inbounds": [{"tag": "socks-in", "listen": "127.0.0.1", "port": 10808, "protocol": "socks",
                    "settings": {"auth": "noauth", "udp": true},
                    "sniffing": {"enabled": true, "destOverride": ["http", "tls"]}}],
      "outbounds": [
        {"tag": "proxy", "protocol": "vless",
         "settings": {"vnext": [{"address": "203.0.113.7", "port": 443,
            "users": [{"id": "b831381d-6324-4d53-ad4f-8cda48b30811", "encryption": "none",
                       "flow": "xtls-rprx-vision"}]}]},
         "streamSettings": {"network": "tcp", "security": "reality",
            "realitySettings": {"serverName": "www.microsoft.com", "fingerprint": "chrome",
               "publicKey": "Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw", "shortId": "6ba85179e30d4fc2",
               "spiderX": "/"}}},
        {"tag": "direct", "protocol": "freedom"},
        {"tag": "blackhole", "protocol": "blackhole"}],
      "routing": {"domainStrategy": "AsIs", "rules": []}
    })");
    const VlessLink parsed = parseVlessLink(link);
    QCOMPARE(parsed.remark, QStringLiteral("Tokyo 1"));
    // QJsonObject comparison ignores key order, so only the content is pinned.
    QCOMPARE(buildXrayConfig(parsed), expected);
    // The text form is compact JSON of the same configuration.
    const QString text = vlessLinkToConfig(link);
    // Compact JSON, a single line with no newlines.
    QVERIFY(!text.contains(u'\n'));
    QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object(), expected);
}

void TestVlessLink::proxyOutbound_data()
{
    // Every row's proxy is a VLESS outbound to (address, port) for kId; what differs is the stream.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QJsonObject>("stream");
    // The alpn value is split on commas into an array, and fp becomes fingerprint.
    QTest::newRow("tls over tcp with alpn")
        << QStringLiteral("vless://%1@vpn.example.com:8443?security=tls&sni=cdn.example.com&fp=firefox"
                          "&alpn=h2%2Chttp%2F1.1&type=tcp").arg(kId)
        << "vpn.example.com" << 8443
        << json(R"({"network": "tcp", "security": "tls", "tlsSettings": {"serverName": "cdn.example.com", "fingerprint": "firefox", "alpn": ["h2", "http/1.1"]}})");
    // Without parameters, the network is tcp and security none, with no other stream settings.
    QTest::newRow("no security, no parameters")
        << QStringLiteral("vless://%1@10.0.0.1:80").arg(kId)
        << "10.0.0.1" << 80
        << json(R"({"network": "tcp", "security": "none"})");
    // The host list is split into the Host header array, and the path goes into a one-element
    // array.
    QTest::newRow("tcp with http header")
        << QStringLiteral("vless://%1@10.0.0.1:80?security=none&type=tcp&headerType=http&host=a.com%2Cb.com&path=%2Fx").arg(kId)
        << "10.0.0.1" << 80
        << json(R"({"network": "tcp", "security": "none", "tcpSettings": {"header": {"type": "http", "request": {"path": ["/x"], "headers": {"Host": ["a.com", "b.com"]}}}}})");
    // TLS without sni yields empty tlsSettings, the path keeps its decoded query part, and
    // encryption=none is accepted.
    QTest::newRow("ws with host and encoded path")
        << QStringLiteral("vless://%1@ws.example.com:443?security=tls&type=ws&host=front.example.com"
                          "&path=%2Fws%3Fed%3D2048&encryption=none").arg(kId)
        << "ws.example.com" << 443
        << json(R"({"network": "ws", "security": "tls", "tlsSettings": {}, "wsSettings": {"path": "/ws?ed=2048", "headers": {"Host": "front.example.com"}}})");
    // mode=multi turns into multiMode true.
    QTest::newRow("grpc multi mode")
        << QStringLiteral("vless://%1@g.example.com:443?security=tls&sni=g.example.com&type=grpc"
                          "&serviceName=tunnel&mode=multi").arg(kId)
        << "g.example.com" << 443
        << json(R"({"network": "grpc", "security": "tls", "tlsSettings": {"serverName": "g.example.com"}, "grpcSettings": {"serviceName": "tunnel", "multiMode": true}})");
    // h2 is written as network "http", with the host in an array.
    QTest::newRow("h2 reads as http")
        << QStringLiteral("vless://%1@h.example.com:443?security=tls&type=h2&host=h.example.com&path=%2Fh").arg(kId)
        << "h.example.com" << 443
        << json(R"({"network": "http", "security": "tls", "tlsSettings": {}, "httpSettings": {"path": "/h", "host": ["h.example.com"]}})");
    // Scheme and values are read regardless of case, a bare "/" path is allowed, REALITY's
    // fingerprint defaults to chrome, and an empty sid is kept as "".
    QTest::newRow("IPv6 host, upper-case scheme and values, REALITY fingerprint default")
        << QStringLiteral("VLESS://%1@[2001:db8::1]:2053/?security=REALITY&type=TCP&pbk=%2&sid=&sni=x.com").arg(kId, kKey)
        << "2001:db8::1" << 2053
        << json(R"({"network": "tcp", "security": "reality", "realitySettings": {"serverName": "x.com", "fingerprint": "chrome", "publicKey": "Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw", "shortId": ""}})");
    // The %25 in the zone is decoded to "%" just like any other host escape.
    QTest::newRow("IPv6 zone id decoded like any host")
        << QStringLiteral("vless://%1@[fe80::1%25eth0]:443?encryption=NONE").arg(kId)
        << "fe80::1%eth0" << 443
        << json(R"({"network": "tcp", "security": "none"})");
    // The fingerprint is lowercased while the short id keeps its case.
    QTest::newRow("REALITY: a short fingerprint name in capitals, a short id of one byte")
        << QStringLiteral("vless://%1@r.example.com:443?security=reality&pbk=%2&sid=A1&fp=Safari&sni=r.example.com").arg(kId, kKey)
        << "r.example.com" << 443
        << json(R"({"network": "tcp", "security": "reality", "realitySettings": {"serverName": "r.example.com", "fingerprint": "safari", "publicKey": "Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw", "shortId": "A1"}})");
    // Without sni, realitySettings has no serverName at all.
    QTest::newRow("REALITY: randomized fingerprint, a full short id")
        << QStringLiteral("vless://%1@r.example.com:443?security=reality&pbk=%2&sid=0123456789abcdef&fp=randomized").arg(kId, kKey)
        << "r.example.com" << 443
        << json(R"({"network": "tcp", "security": "reality", "realitySettings": {"fingerprint": "randomized", "publicKey": "Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw", "shortId": "0123456789abcdef"}})");
}

void TestVlessLink::proxyOutbound()
{
    QFETCH(QString, link);
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QJsonObject, stream);
    // Every row expects the user to have only id and encryption "none", so none of these links may
    // carry a flow.
    const QJsonObject user{{"id", kId}, {"encryption", "none"}};
    const QJsonObject server{{"address", address}, {"port", port}, {"users", QJsonArray{user}}};
    const QJsonObject expected{{"tag", "proxy"},
                               {"protocol", "vless"},
                               {"settings", QJsonObject{{"vnext", QJsonArray{server}}}},
                               {"streamSettings", stream}};
    QCOMPARE(proxyOf(buildXrayConfig(parseVlessLink(link))), expected);
}

void TestVlessLink::remarkAndSocksPort()
{
    const VlessLink link = parseVlessLink(
        QStringLiteral("vless://%1@h:1?type=ws#%D0%A2%D0%BE%D0%BA%D0%B8%D0%BE%20%231%20%F0%9F%87%AF%F0%9F%87%B5").arg(kId));
    // The fragment is decoded as UTF-8, and an encoded "#" stays part of the remark.
    QCOMPARE(link.remark, QStringLiteral(u"Токио #1 🇯🇵"));
    // The second argument replaces the default SOCKS port while the listen address stays loopback.
    const QJsonObject inbound = buildXrayConfig(link, 4321).value("inbounds").toArray().at(0).toObject();
    QCOMPARE(inbound.value("port").toInt(), 4321);
    QCOMPARE(inbound.value("listen").toString(), QStringLiteral("127.0.0.1"));
}

void TestVlessLink::malformed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong scheme") << "vmess://abc@h:1" << "Not a VLESS link: it must start with vless://";
    // An empty link fails on the scheme check first.
    QTest::newRow("empty") << "" << "Not a VLESS link: it must start with vless://";
    QTest::newRow("no user id") << "vless://h.example.com:443" << "The link has no user id";
    // An empty user id counts the same as no user id.
    QTest::newRow("empty user id") << "vless://@h.example.com:443" << "The link has no user id";
    QTest::newRow("no host") << QString("vless://%1@:443").arg(kId) << "The link has no host";
    QTest::newRow("no port") << QString("vless://%1@h.example.com").arg(kId) << "The link has no port";
    // The port must be 1 to 65535 written as plain digits: 0, 65536, "44a" and "+443" fail, and
    // the message echoes the raw text.
    QTest::newRow("port zero") << QString("vless://%1@h:0").arg(kId) << "Bad port '0' (expected 1-65535)";
    QTest::newRow("port too big") << QString("vless://%1@h:65536").arg(kId) << "Bad port '65536' (expected 1-65535)";
    QTest::newRow("port not a number") << QString("vless://%1@h:44a").arg(kId) << "Bad port '44a' (expected 1-65535)";
    QTest::newRow("signed port") << QString("vless://%1@h:+443").arg(kId) << "Bad port '+443' (expected 1-65535)";
    QTest::newRow("unclosed IPv6") << QString("vless://%1@[::1:443").arg(kId)
                                   << "The IPv6 host is missing its closing bracket";
    // Only none, tls and reality are accepted; "xtls" is refused here.
    QTest::newRow("unknown security") << QString("vless://%1@h:1?security=xtls").arg(kId)
                                      << "Unknown security 'xtls' (expected none, tls or reality)";
    QTest::newRow("unknown network") << QString("vless://%1@h:1?type=kcp").arg(kId)
                                     << "Unknown network 'kcp' (expected tcp, ws, grpc, http or h2)";
    QTest::newRow("reality without key") << QString("vless://%1@h:1?security=reality&sni=a.com").arg(kId)
                                         << "REALITY link has no public key (pbk)";
    QTest::newRow("unknown tcp header") << QString("vless://%1@h:1?headerType=srtp").arg(kId)
                                        << "Unknown TCP header type 'srtp'";
    QTest::newRow("path after authority") << QString("vless://%1@h:1/extra?type=tcp").arg(kId)
                                          << "Unexpected path in the link";

    // Hosts the core would take for something else, or could not take at all.
    QTest::newRow("NUL in the host") << "vless://" + kId + "@ho%00st:443" << "The host has a control character";
    // Escapes are checked before the host is used; "%zz" is not hex.
    QTest::newRow("broken escape in the host") << QString("vless://%1@ho%zzst:443").arg(kId)
                                               << "The host has a broken percent escape";
    // "%4" has only one hex digit before the colon.
    QTest::newRow("escape cut short") << QString("vless://%1@host%4:443").arg(kId)
                                      << "The host has a broken percent escape";
    // The host is checked after decoding, so an encoded colon or blank is caught and the decoded
    // host is shown.
    QTest::newRow("encoded colon in the host") << QString("vless://%1@host%3A1:443").arg(kId)
                                               << "The host 'host:1' is not valid";
    QTest::newRow("encoded blank in the host") << QString("vless://%1@ho%20st:443").arg(kId)
                                               << "The host 'ho st' is not valid";
    // Brackets may only hold an IPv6 address.
    QTest::newRow("name in brackets") << QString("vless://%1@[example.com]:443").arg(kId)
                                      << "The host in brackets 'example.com' is not an IPv6 address";
    // Without brackets the last colon is taken as the port separator, leaving "2001:db8::1" as the
    // host, which is then refused.
    QTest::newRow("IPv6 without brackets") << QString("vless://%1@2001:db8::1:443").arg(kId)
                                           << "The IPv6 host '2001:db8::1' must be written in brackets";
    // The user id's escapes are checked as well; this link needs no valid id to reach that check.
    QTest::newRow("broken escape in the user id") << QString("vless://b831%zz@h:443")
                                                  << "The user id has a broken percent escape";
    // VLESS encryption must be "none"; anything else is refused by name.
    QTest::newRow("VLESS encryption other than none") << QString("vless://%1@h:443?encryption=aes-128-gcm").arg(kId)
                                                      << "Unknown VLESS encryption 'aes-128-gcm' (expected none)";

    // REALITY parameters the core would refuse when it loads the configuration.
    const QString reality = QString("vless://%1@h:443?security=reality&sni=a.com&").arg(kId);
    // The key must be exactly 43 unpadded base64url characters: a short key, a trailing "=" (%3D),
    // "+" and "/" from the standard alphabet, and 64 hex digits all fail.
    const QString badKey = "REALITY public key (pbk) must be 43 characters of unpadded base64url (32 bytes)";
    QTest::newRow("REALITY key too short") << reality + "pbk=Z84J2IelR9ch3k8Vtl" << badKey;
    QTest::newRow("REALITY key padded") << reality + "pbk=" + kKey + "%3D" << badKey;
    QTest::newRow("REALITY key in the standard alphabet")
        << reality + "pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjq%2BA%2F" << badKey;
    QTest::newRow("REALITY key in hex") << reality + "pbk=" + QString(64, u'a') << badKey;
    // The short id must have an even number of hex digits, at most 16 (8 bytes): "abc" is odd,
    // "zz" is not hex and 18 digits make 9 bytes; an empty or two-digit id passes, as the earlier
    // rows show.
    const QString badShortId = "REALITY short id (sid) '%1' must be an even number of hex digits, at most 16";
    QTest::newRow("REALITY short id, odd length") << reality + "pbk=" + kKey + "&sid=abc" << badShortId.arg("abc");
    QTest::newRow("REALITY short id, not hex") << reality + "pbk=" + kKey + "&sid=zz" << badShortId.arg("zz");
    QTest::newRow("REALITY short id, 9 bytes") << reality + "pbk=" + kKey + "&sid=0123456789abcdef01"
                                               << badShortId.arg("0123456789abcdef01");
    // Fingerprints come from an allow-list, and "unsafe", "android" and "360" are refused as
    // unknown along with made-up names.
    QTest::newRow("REALITY fingerprint unknown") << reality + "pbk=" + kKey + "&fp=netscape"
                                                 << "Unknown REALITY fingerprint (fp) 'netscape'";
    QTest::newRow("REALITY fingerprint unsafe (TLS only)") << reality + "pbk=" + kKey + "&fp=unsafe"
                                                           << "Unknown REALITY fingerprint (fp) 'unsafe'";
    // Without TLS 1.3 in their hellos the core cannot make a REALITY handshake with these.
    QTest::newRow("REALITY fingerprint android") << reality + "pbk=" + kKey + "&fp=android"
                                                 << "Unknown REALITY fingerprint (fp) 'android'";
    QTest::newRow("REALITY fingerprint 360") << reality + "pbk=" + kKey + "&fp=360"
                                             << "Unknown REALITY fingerprint (fp) '360'";
}

void TestVlessLink::malformed()
{
    QFETCH(QString, link);
    QFETCH(QString, message);
    // Success is itself a failure, and it prints the configuration that was produced.
    try {
        const QString config = vlessLinkToConfig(link);
        QFAIL(qPrintable("accepted: " + config));
    } catch (const VlessLinkError &error) {
        // The message must match exactly, not merely contain the expected text.
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

// The configurations the converter writes for what Debian's core supports must pass its own check.
void TestVlessLink::coreAcceptsConfig_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("none tcp") << "security=none&type=tcp";
    QTest::newRow("none tcp http header") << "type=tcp&headerType=http&host=a.com&path=%2F";
    QTest::newRow("tls tcp") << "security=tls&sni=a.com&fp=chrome&alpn=h2%2Chttp%2F1.1";
    QTest::newRow("none ws") << "type=ws&path=%2Fws&host=a.com";
    QTest::newRow("tls ws") << "security=tls&type=ws&path=%2Fws&sni=a.com";
    QTest::newRow("tls http") << "security=tls&type=http&path=%2Fh&host=a.com";
}

void TestVlessLink::coreAcceptsConfig()
{
    QFETCH(QString, query);
    // Skipped row by row when v2ray is not on PATH.
    const QString v2ray = QStandardPaths::findExecutable(QStringLiteral("v2ray"));
    if (v2ray.isEmpty())
        QSKIP("v2ray is not installed");
    QProcess core;
    // -test checks the configuration without running it, read as JSON from standard input.
    core.start(v2ray, {QStringLiteral("-test"), QStringLiteral("-config"), QStringLiteral("stdin:"),
                       QStringLiteral("-format"), QStringLiteral("json")});
    QVERIFY(core.waitForStarted());
    core.write(vlessLinkToConfig(QStringLiteral("vless://%1@127.0.0.1:443?%2").arg(kId, query)).toUtf8());
    // Closing the write channel ends the core's input; without it the core would keep waiting for
    // more configuration.
    core.closeWriteChannel();
    QVERIFY(core.waitForFinished(20000));
    // On failure, the core's standard output explains what it rejected.
    QVERIFY2(core.exitCode() == 0, core.readAll().constData());
}

QTEST_GUILESS_MAIN(TestVlessLink)
#include "tst_vless_link.moc"
