#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <stdexcept>

// A share link that cannot become a tunnel configuration; the text names what is wrong.
class VlessLinkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The parts of a "vless://" share link, percent-decoded.
struct VlessLink
{
    QString userId;
    QString host;     // decoded; an IPv6 literal without its brackets (a zone id after '%')
    int port = 0;
    QString remark;   // the fragment
    QString security; // "none", "tls" or "reality"
    QString network;  // "tcp", "ws", "grpc" or "http" ("h2" reads as "http")
    QMap<QString, QString> query; // every query parameter as given (last one wins)

    QString param(const QString &key) const { return query.value(key); }
};

// Loopback SOCKS port written into a fresh configuration; the tunnel replaces it with a free one.
inline constexpr quint16 kDefaultSocksPort = 10808;

// Reads a share link; throws VlessLinkError for a wrong scheme, a missing user id, a missing or
// malformed host (a broken percent escape, a blank, control character or reserved sign in a name,
// an IPv6 literal outside brackets or a name inside them), a bad port, a VLESS encryption other
// than none, an unknown security, network or TCP header type, or REALITY parameters the core would
// refuse (public key, short id, fingerprint).
VlessLink parseVlessLink(const QString &link);

// The core's outbound for the link's server under `tag`: VLESS with the link's transport and
// security. Only fields the link asks for appear (REALITY, flow).
QJsonObject buildVlessOutbound(const VlessLink &link, const QString &tag);

// The full Xray-core configuration: one loopback SOCKS inbound, outbounds "proxy" (from the link),
// "direct" and "blackhole", routing "AsIs", log level "error" and no access log. Fields only some
// cores know (REALITY, flow) appear only when the link asks for them.
QJsonObject buildXrayConfig(const VlessLink &link, quint16 socksPort = kDefaultSocksPort);

// parseVlessLink + buildXrayConfig as compact JSON text.
QString vlessLinkToConfig(const QString &link);
