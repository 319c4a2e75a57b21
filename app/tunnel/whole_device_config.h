#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>

// The whole device through the tunnel. The packet filter (tovra-netd) redirects every IPv4 TCP
// connection the machine makes to a transparent inbound of the core, and every DNS query (IPv4 and
// IPv6) to a DNS inbound that carries it through the tunnel to one resolver; the core marks its own
// sockets so that the filter lets them pass. What is not redirected does not leave (netd's guard).
struct WholeDeviceSettings
{
    quint16 redirectPort = 0; // transparent TCP inbound, on 127.0.0.1
    quint16 dnsPort = 0;      // DNS inbound (UDP and TCP), on 127.0.0.1 and ::1
    QString resolver;         // where every query goes, through the tunnel (an IP address)
    quint32 mark = 0;         // socket mark on the core's outbound connections; 0: none
    bool ipv6 = true;         // DNS also on ::1 (false where the machine has no IPv6 loopback)

    // The resolver when none is configured.
    static constexpr const char *kDefaultResolver = "1.1.1.1";
    // A mark of our own, unlikely to collide with another program's (it reads "tovra" in spirit).
    static constexpr quint32 kDefaultMark = 0x70766e;
};

// Adds the whole-device pieces to a proxy-only configuration (see vless_link.h): the transparent
// and DNS inbounds (beside the SOCKS inbound), a rule that sends DNS to the "proxy" outbound, and
// the mark on every outbound. Throws VlessLinkError for a resolver that is not an IP address or a
// zero port. The access log stays off.
QJsonObject wholeDeviceConfig(const QJsonObject &proxyConfig, const WholeDeviceSettings &settings);

// Adds an HTTP proxy inbound on 127.0.0.1:`port` (tag "http-in") for the system proxy setting to
// point at, routed through the tunnel like the SOCKS inbound. Throws VlessLinkError for port 0.
QJsonObject systemProxyConfig(const QJsonObject &proxyConfig, quint16 port);

// A server an outbound of the configuration reaches ("vnext" and "servers"), as written.
struct ServerEndpoint
{
    QString host;
    quint16 port = 0; // 0 when the configuration gives none in range
    bool udp = false; // the transport runs over UDP (mKCP, QUIC)

    bool operator==(const ServerEndpoint &) const = default;
};

// The servers of the configuration's outbounds, each once.
QList<ServerEndpoint> serverEndpoints(const QJsonObject &config);

// Replaces the server name `host` by `address` so that the core never looks the name up: under
// capture its lookup would be sent into the tunnel it is still building. The name stays what TLS,
// REALITY and the HTTP-based transports present when the link gave no other.
void pinServerAddress(QJsonObject &config, const QString &host, const QHostAddress &address);
