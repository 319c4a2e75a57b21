#include "tunnel/vless_link.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Marked noreturn so callers can use it in place of a return after a failed check.
[[noreturn]] void fail(const QString &message)
{
    throw VlessLinkError(message.toStdString());
}

bool isAsciiHexDigit(QChar c)
{
    // ASCII only, unlike QChar::isDigit, so digits of other scripts are refused in escapes and
    // short ids.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString decode(QStringView text)
{
    // QUrl's decoding is lenient, leaving a malformed escape as written; it is used as it stands
    // only for the remark and the query.
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Percent-decoding that refuses what a lenient decoder would pass on as it stands: a '%' not
// followed by two hex digits.
QString decodeStrictly(QStringView text, const QString &what)
{
    for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1)) {
        // An escape needs two characters after '%': 'a%4' at the end (i + 2 equals the size) and
        // 'a%4g' both fail, while 'a%41' passes.
        if (i + 2 >= text.size() || !isAsciiHexDigit(text[i + 1]) || !isAsciiHexDigit(text[i + 2]))
            fail(u"The %1 has a broken percent escape"_s.arg(what));
    }
    return decode(text);
}

QJsonArray splitList(const QString &text)
{
    QJsonArray items;
    // 'h2,,http/1.1' gives ["h2", "http/1.1"]: empty pieces between commas are dropped and each
    // item is trimmed.
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts))
        items.append(item.trimmed());
    return items;
}

bool isIPv6(const QString &text)
{
    // Anything QHostAddress cannot parse, names included, counts as not IPv6.
    return QHostAddress(text).protocol() == QAbstractSocket::IPv6Protocol;
}

// A host as the core takes it: an IPv6 literal (written in brackets, a zone id after '%'), or a
// name or IPv4 address without blanks, control characters or signs that mean something else in a
// link or an address.
void checkHost(const QString &host, bool bracketed)
{
    if (bracketed && !isIPv6(host))
        fail(u"The host in brackets '%1' is not an IPv6 address"_s.arg(host));
    if (!bracketed && isIPv6(host))
        fail(u"The IPv6 host '%1' must be written in brackets"_s.arg(host));
    // Inside brackets ':' and '%' belong to the address and its zone id, so only the other signs
    // are reserved there.
    const QStringView reserved = bracketed ? QStringView(u"/@[]") : QStringView(u"/@[]:%?#\\");
    for (const QChar c : host) {
        if (c.category() == QChar::Other_Control)
            fail(u"The host has a control character"_s);
        if (c.isSpace() || reserved.contains(c))
            fail(u"The host '%1' is not valid"_s.arg(host));
    }
}

void parseAuthority(QStringView authority, VlessLink &link)
{
    // The last '@' separates the user id, so an earlier '@' stays part of the id; no '@', or one
    // at the very start, means no id.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at <= 0)
        fail(u"The link has no user id"_s);
    link.userId = decodeStrictly(authority.left(at), u"user id"_s).trimmed();
    if (link.userId.isEmpty())
        fail(u"The link has no user id"_s);

    const QStringView hostPort = authority.mid(at + 1);
    QStringView portText;
    bool hasPort = false;
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        if (close < 0)
            fail(u"The IPv6 host is missing its closing bracket"_s);
        // A zone id arrives percent-encoded ("fe80::1%25eth0") and is decoded like any host.
        link.host = decodeStrictly(hostPort.mid(1, close - 1), u"host"_s);
        if (!link.host.isEmpty())
            checkHost(link.host, true);
        const QStringView rest = hostPort.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            fail(u"Unexpected text after the IPv6 host"_s);
        // Text after ']' must be ':' and a port; '[::1]' alone reaches the no-port failure below.
        hasPort = !rest.isEmpty();
        portText = rest.mid(1);
    } else {
        // The last colon splits off the port; an unbracketed IPv6 such as '::1:443' leaves host
        // '::1', which checkHost refuses as needing brackets.
        const qsizetype colon = hostPort.lastIndexOf(u':');
        hasPort = colon >= 0;
        link.host = decodeStrictly(colon >= 0 ? hostPort.left(colon) : hostPort, u"host"_s);
        // The check runs on the decoded host, so an escape such as %2F that decodes to '/' is
        // still refused.
        if (!link.host.isEmpty())
            checkHost(link.host, false);
        portText = colon >= 0 ? hostPort.mid(colon + 1) : QStringView();
    }
    // An empty host skips checkHost above and fails here instead.
    if (link.host.isEmpty())
        fail(u"The link has no host"_s);
    if (!hasPort || portText.isEmpty())
        fail(u"The link has no port"_s);
    bool ok = false;
    const int port = portText.toInt(&ok);
    const bool digitsOnly = std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); });
    // The port must convert, be digits only and lie in 1 to 65535: '0' and '65536' fail the range,
    // '44a' fails conversion.
    if (!ok || !digitsOnly || port < 1 || port > 65535)
        fail(u"Bad port '%1' (expected 1-65535)"_s.arg(portText));
    link.port = port;
}

// VLESS itself encrypts nothing; the link may only say so.
void checkEncryption(const VlessLink &link)
{
    const QString encryption = link.param(u"encryption"_s);
    // Empty or 'none' in any case passes; the outbound always states none whatever the link said.
    if (!encryption.isEmpty() && encryption.compare(u"none", Qt::CaseInsensitive) != 0)
        fail(u"Unknown VLESS encryption '%1' (expected none)"_s.arg(encryption));
}

// The client fingerprints the core offers for REALITY by their short names (the uTLS presets).
// "android" and "360" are left out: their hellos have no TLS 1.3, so no REALITY handshake can be
// made with them and the core refuses them.
bool isRealityFingerprint(const QString &fingerprint)
{
    static const QStringList known{u"chrome"_s, u"firefox"_s, u"safari"_s, u"ios"_s,
                                   u"edge"_s,   u"qq"_s,      u"random"_s, u"randomized"_s};
    // An exact match; checkReality lowers the case first, so 'Chrome' passes.
    return known.contains(fingerprint);
}

// What the core checks when it loads a REALITY client: an X25519 public key as 43 characters of
// unpadded base64url, a short id of at most 8 bytes in hex, and a fingerprint it knows.
void checkReality(const VlessLink &link)
{
    const QString key = link.param(u"pbk"_s);
    if (key.trimmed().isEmpty())
        fail(u"REALITY link has no public key (pbk)"_s);
    // 43 characters of the URL alphabet are exactly 32 bytes; padding or the standard alphabet's
    // '+' and '/' are refused by the core.
    const bool urlAlphabet = std::all_of(key.begin(), key.end(), [](QChar c) {
        return isAsciiAlphanumeric(c) || c == u'-' || c == u'_';
    });
    // A blank key has already failed above with the more specific message; here any other length
    // or a character outside letters, digits, '-' and '_' fails.
    if (key.size() != 43 || !urlAlphabet)
        fail(u"REALITY public key (pbk) must be 43 characters of unpadded base64url (32 bytes)"_s);

    const QString shortId = link.param(u"sid"_s);
    // An empty sid passes (length 0 is even); 'abc' fails as odd, and 18 digits fail as more than
    // 8 bytes.
    if (shortId.size() > 16 || shortId.size() % 2 != 0
        || !std::all_of(shortId.begin(), shortId.end(), isAsciiHexDigit))
        fail(u"REALITY short id (sid) '%1' must be an even number of hex digits, at most 16"_s.arg(shortId));

    const QString fingerprint = link.param(u"fp"_s);
    // A missing fp passes here because streamSettings fills in chrome for REALITY.
    if (!fingerprint.isEmpty() && !isRealityFingerprint(fingerprint.toLower()))
        fail(u"Unknown REALITY fingerprint (fp) '%1'"_s.arg(fingerprint));
}

QJsonObject tcpSettings(const VlessLink &link)
{
    // 'none' or no header gives an empty object, so streamSettings adds no tcpSettings; only an
    // http header is built, its path defaulting to '/' and the host parameter split into a list of
    // Host values.
    const QString header = link.param(u"headerType"_s).toLower();
    if (header.isEmpty() || header == u"none")
        return {};
    if (header != u"http")
        fail(u"Unknown TCP header type '%1'"_s.arg(header));
    QJsonObject request{{u"path"_s, QJsonArray{link.param(u"path"_s).isEmpty() ? u"/"_s : link.param(u"path"_s)}}};
    if (!link.param(u"host"_s).isEmpty())
        request.insert(u"headers"_s, QJsonObject{{u"Host"_s, splitList(link.param(u"host"_s))}});
    return {{u"header"_s, QJsonObject{{u"type"_s, u"http"_s}, {u"request"_s, request}}}};
}

QJsonObject streamSettings(const VlessLink &link)
{
    // security and network were normalised by parseVlessLink, so they are written as stored, with
    // h2 already turned into http.
    QJsonObject stream{{u"network"_s, link.network}, {u"security"_s, link.security}};
    const QString path = link.param(u"path"_s);
    const QString host = link.param(u"host"_s);

    if (link.network == u"tcp") {
        const QJsonObject tcp = tcpSettings(link);
        if (!tcp.isEmpty())
            stream.insert(u"tcpSettings"_s, tcp);
    } else if (link.network == u"ws") {
        // ws sends Host as one string, while http below splits host into a list.
        QJsonObject ws{{u"path"_s, path.isEmpty() ? u"/"_s : path}};
        if (!host.isEmpty())
            ws.insert(u"headers"_s, QJsonObject{{u"Host"_s, host}});
        stream.insert(u"wsSettings"_s, ws);
    } else if (link.network == u"grpc") {
        // multiMode is true only for mode=multi in any case; every other mode, or none, gives
        // false.
        stream.insert(u"grpcSettings"_s,
                      QJsonObject{{u"serviceName"_s, link.param(u"serviceName"_s)},
                                  {u"multiMode"_s, link.param(u"mode"_s).toLower() == u"multi"}});
    } else if (link.network == u"http") {
        QJsonObject http{{u"path"_s, path.isEmpty() ? u"/"_s : path}};
        if (!host.isEmpty())
            http.insert(u"host"_s, splitList(host));
        stream.insert(u"httpSettings"_s, http);
    }

    const QString sni = link.param(u"sni"_s);
    const QString fingerprint = link.param(u"fp"_s);
    // With tls only the fields the link gives are written; fp is passed as written here, while
    // REALITY below lowers its case.
    if (link.security == u"tls") {
        QJsonObject tls;
        if (!sni.isEmpty())
            tls.insert(u"serverName"_s, sni);
        if (!fingerprint.isEmpty())
            tls.insert(u"fingerprint"_s, fingerprint);
        if (!link.param(u"alpn"_s).isEmpty())
            tls.insert(u"alpn"_s, splitList(link.param(u"alpn"_s)));
        stream.insert(u"tlsSettings"_s, tls);
    } else if (link.security == u"reality") {
        // REALITY needs a client fingerprint; links without one get the common browser default.
        QJsonObject reality{{u"publicKey"_s, link.param(u"pbk"_s)},
                            {u"shortId"_s, link.param(u"sid"_s)},
                            {u"fingerprint"_s, fingerprint.isEmpty() ? u"chrome"_s : fingerprint.toLower()}};
        if (!sni.isEmpty())
            reality.insert(u"serverName"_s, sni);
        if (!link.param(u"spx"_s).isEmpty())
            reality.insert(u"spiderX"_s, link.param(u"spx"_s));
        stream.insert(u"realitySettings"_s, reality);
    }
    return stream;
}

} // namespace

VlessLink parseVlessLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u"vless://", Qt::CaseInsensitive))
        fail(u"Not a VLESS link: it must start with vless://"_s);
    QStringView rest = QStringView(trimmed).mid(8);

    VlessLink link;
    // The fragment is cut first, so a '#' anywhere, even inside the query, starts the remark,
    // which is decoded leniently.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        link.remark = decode(rest.mid(hash + 1));
        rest = rest.left(hash);
    }
    QStringView queryText;
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        queryText = rest.mid(question + 1);
        rest = rest.left(question);
    }
    // Only an empty path is allowed: 'host:443/' passes, 'host:443/x' fails.
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        if (!rest.mid(slash + 1).isEmpty())
            fail(u"Unexpected path in the link"_s);
        rest = rest.left(slash);
    }
    parseAuthority(rest, link);

    // Keys and values are decoded leniently; a key with no '=' is stored with an empty value.
    for (const QStringView pair : queryText.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = decode(equals >= 0 ? pair.left(equals) : pair);
        link.query.insert(key, equals >= 0 ? decode(pair.mid(equals + 1)) : QString());
    }

    // Security defaults to none when absent; 'security=TLS' is stored as tls.
    link.security = link.param(u"security"_s).trimmed().toLower();
    if (link.security.isEmpty())
        link.security = u"none"_s;
    if (link.security != u"none" && link.security != u"tls" && link.security != u"reality")
        fail(u"Unknown security '%1' (expected none, tls or reality)"_s.arg(link.security));

    link.network = link.param(u"type"_s).trimmed().toLower();
    if (link.network.isEmpty())
        link.network = u"tcp"_s;
    // h2 is accepted as another name for http and stored as http, so later code sees only four
    // networks.
    if (link.network == u"h2")
        link.network = u"http"_s;
    if (link.network != u"tcp" && link.network != u"ws" && link.network != u"grpc" && link.network != u"http")
        fail(u"Unknown network '%1' (expected tcp, ws, grpc, http or h2)"_s.arg(link.network));

    checkEncryption(link);
    if (link.security == u"reality")
        checkReality(link);
    if (link.network == u"tcp")
        tcpSettings(link); // rejects an unknown header type now rather than half-way through a build
    return link;
}

QJsonObject buildVlessOutbound(const VlessLink &link, const QString &tag)
{
    // The user always declares encryption none, which checkEncryption made sure the link allows.
    QJsonObject user{{u"id"_s, link.userId}, {u"encryption"_s, u"none"_s}};
    if (!link.param(u"flow"_s).isEmpty())
        user.insert(u"flow"_s, link.param(u"flow"_s));
    return {
        {u"tag"_s, tag},
        {u"protocol"_s, u"vless"_s},
        {u"settings"_s, QJsonObject{{u"vnext"_s, QJsonArray{QJsonObject{{u"address"_s, link.host},
                                                                        {u"port"_s, link.port},
                                                                        {u"users"_s, QJsonArray{user}}}}}}},
        {u"streamSettings"_s, streamSettings(link)},
    };
}

QJsonObject buildXrayConfig(const VlessLink &link, quint16 socksPort)
{
    const QJsonObject proxy = buildVlessOutbound(link, u"proxy"_s);
    // The SOCKS inbound listens on IPv4 loopback only, without authentication and with UDP on, and
    // sniffs HTTP and TLS so the destination can be replaced by the domain it finds.
    const QJsonObject inbound{
        {u"tag"_s, u"socks-in"_s},
        {u"listen"_s, u"127.0.0.1"_s},
        {u"port"_s, socksPort},
        {u"protocol"_s, u"socks"_s},
        {u"settings"_s, QJsonObject{{u"auth"_s, u"noauth"_s}, {u"udp"_s, true}}},
        {u"sniffing"_s, QJsonObject{{u"enabled"_s, true}, {u"destOverride"_s, QJsonArray{u"http"_s, u"tls"_s}}}},
    };
    // No routing rules are given, so all traffic goes to the first outbound, proxy; direct and
    // blackhole are defined by tag only.
    return {
        // No access log: a record of every destination the user reached is not ours to keep.
        {u"log"_s, QJsonObject{{u"loglevel"_s, u"error"_s}, {u"access"_s, u"none"_s}}},
        {u"inbounds"_s, QJsonArray{inbound}},
        {u"outbounds"_s, QJsonArray{proxy,
                                    QJsonObject{{u"tag"_s, u"direct"_s}, {u"protocol"_s, u"freedom"_s}},
                                    QJsonObject{{u"tag"_s, u"blackhole"_s}, {u"protocol"_s, u"blackhole"_s}}}},
        {u"routing"_s, QJsonObject{{u"domainStrategy"_s, u"AsIs"_s}, {u"rules"_s, QJsonArray{}}}},
    };
}

QString vlessLinkToConfig(const QString &link)
{
    // Called with one argument, buildXrayConfig takes its SOCKS port from the default in its
    // declaration; parse errors propagate as VlessLinkError.
    return QString::fromUtf8(QJsonDocument(buildXrayConfig(parseVlessLink(link))).toJson(QJsonDocument::Compact));
}
