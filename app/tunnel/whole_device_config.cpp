/*
 * Builds on a proxy-only Xray-core configuration: one function adds transparent-redirect and DNS
 * inbounds, socket marks and a capture rule for whole-device mode, and another adds an HTTP
 * inbound for the system proxy. The other two functions walk every server entry of every outbound
 * through forEachServer, which copies each nested JSON level out, lets a visitor change it and
 * writes it back, because QJsonObject values cannot be edited in place. serverEndpoints only reads
 * the list of servers, while pinServerAddress swaps a name for an address and keeps the old name
 * as the TLS or HTTP host.
 */
#include "tunnel/whole_device_config.h"

#include "tunnel/vless_link.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

const QString kLoopback4 = u"127.0.0.1"_s;
const QString kLoopback6 = u"::1"_s;

// Only TCP is accepted; the listener takes the connection's original destination from the redirect
// and hands it on to routing.
QJsonObject redirectInbound(const QString &tag, const QString &listen, quint16 port)
{
    return {
        {u"tag"_s, tag},
        {u"listen"_s, listen},
        {u"port"_s, port},
        {u"protocol"_s, u"dokodemo-door"_s},
        // The original destination comes from the redirect (SO_ORIGINAL_DST).
        {u"settings"_s, QJsonObject{{u"network"_s, u"tcp"_s}, {u"followRedirect"_s, true}}},
    };
}

// All queries are forwarded to `resolver` on port 53 over both UDP and TCP, so a DNS inbound needs
// nothing from the query but its bytes.
QJsonObject dnsInbound(const QString &tag, const QString &listen, quint16 port, const QString &resolver)
{
    return {
        {u"tag"_s, tag},
        {u"listen"_s, listen},
        {u"port"_s, port},
        {u"protocol"_s, u"dokodemo-door"_s},
        // Every query goes to the one resolver, as it was asked, whatever server the program chose.
        {u"settings"_s, QJsonObject{{u"address"_s, resolver}, {u"port"_s, 53}, {u"network"_s, u"tcp,udp"_s}}},
    };
}

// Calls `visit` for each server entry ("vnext" of VLESS/VMess, "servers" of the others).
template <typename Visit>
void forEachServer(QJsonObject &config, Visit visit)
{
    // Each level (outbounds, outbound, settings, server list, server) is a copy, so every change
    // is written back from the innermost level outward.
    QJsonArray outbounds = config.value(u"outbounds"_s).toArray();
    for (qsizetype i = 0; i < outbounds.size(); ++i) {
        QJsonObject outbound = outbounds.at(i).toObject();
        QJsonObject settings = outbound.value(u"settings"_s).toObject();
        for (const QString &key : {u"vnext"_s, u"servers"_s}) {
            QJsonArray servers = settings.value(key).toArray();
            for (qsizetype j = 0; j < servers.size(); ++j) {
                QJsonObject server = servers.at(j).toObject();
                visit(outbound, server);
                servers.replace(j, server);
            }
            // Only a key the outbound already had is written back, so outbounds without "vnext" or
            // "servers" gain no empty arrays.
            if (settings.contains(key)) {
                settings.insert(key, servers);
                outbound.insert(u"settings"_s, settings);
            }
        }
        outbounds.replace(i, outbound);
    }
    config.insert(u"outbounds"_s, outbounds);
}

void insertIfAbsent(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    // A key counts as absent when its value is not a non-empty string, an array or an object, so a
    // missing key, an empty string or a number is overwritten.
    if (object.value(key).toString().isEmpty() && !object.value(key).isArray() && !object.value(key).isObject())
        object.insert(key, value);
}

// The name the server expects to be called by, kept where the transport presents one.
void keepServerName(QJsonObject &outbound, const QString &host)
{
    // Outbounds without stream settings present no name, and return unchanged rather than gaining
    // an empty "streamSettings".
    QJsonObject stream = outbound.value(u"streamSettings"_s).toObject();
    if (stream.isEmpty())
        return;
    for (const QString &key : {u"tlsSettings"_s, u"realitySettings"_s}) {
        if (stream.contains(key)) {
            QJsonObject security = stream.value(key).toObject();
            insertIfAbsent(security, u"serverName"_s, host);
            stream.insert(key, security);
        }
    }
    if (stream.contains(u"wsSettings"_s)) {
        QJsonObject ws = stream.value(u"wsSettings"_s).toObject();
        QJsonObject headers = ws.value(u"headers"_s).toObject();
        insertIfAbsent(headers, u"Host"_s, host);
        ws.insert(u"headers"_s, headers);
        stream.insert(u"wsSettings"_s, ws);
    }
    if (stream.contains(u"httpSettings"_s)) {
        QJsonObject http = stream.value(u"httpSettings"_s).toObject();
        insertIfAbsent(http, u"host"_s, QJsonArray{host});
        stream.insert(u"httpSettings"_s, http);
    }
    outbound.insert(u"streamSettings"_s, stream);
}

} // namespace

QJsonObject wholeDeviceConfig(const QJsonObject &proxyConfig, const WholeDeviceSettings &settings)
{
    // QHostAddress parses only IP literals, so a host name such as "dns.example" is null here and
    // is rejected instead of being looked up.
    const QHostAddress resolver(settings.resolver);
    if (resolver.isNull())
        throw VlessLinkError(u"The DNS resolver '%1' is not an IP address"_s.arg(settings.resolver).toStdString());
    if (settings.redirectPort == 0 || settings.dnsPort == 0 || settings.redirectPort == settings.dnsPort)
        throw VlessLinkError("The whole-device inbounds need two distinct ports");

    QJsonObject config = proxyConfig;
    QJsonArray inbounds = config.value(u"inbounds"_s).toArray();
    // The normalized form of the parsed address is written, not the text as given.
    const QString resolverText = resolver.toString();
    inbounds.append(redirectInbound(u"redirect-in"_s, kLoopback4, settings.redirectPort));
    inbounds.append(dnsInbound(u"dns-in"_s, kLoopback4, settings.dnsPort, resolverText));
    // Both DNS inbounds share `dnsPort`; one listens on the IPv4 loopback, the other on the IPv6
    // loopback.
    if (settings.ipv6)
        inbounds.append(dnsInbound(u"dns6-in"_s, kLoopback6, settings.dnsPort, resolverText));
    config.insert(u"inbounds"_s, inbounds);

    // Every outbound gets the mark, "direct" and "blackhole" included, so that each socket the
    // core opens passes the filter. qint64 keeps marks above INT_MAX from turning negative in
    // JSON.
    if (settings.mark != 0) {
        QJsonArray outbounds = config.value(u"outbounds"_s).toArray();
        for (qsizetype i = 0; i < outbounds.size(); ++i) {
            QJsonObject outbound = outbounds.at(i).toObject();
            QJsonObject stream = outbound.value(u"streamSettings"_s).toObject();
            QJsonObject sockopt = stream.value(u"sockopt"_s).toObject();
            sockopt.insert(u"mark"_s, qint64(settings.mark));
            stream.insert(u"sockopt"_s, sockopt);
            outbound.insert(u"streamSettings"_s, stream);
            outbounds.replace(i, outbound);
        }
        config.insert(u"outbounds"_s, outbounds);
    }

    // Captured traffic always takes the tunnel, whatever other rules the configuration has.
    QJsonObject routing = config.value(u"routing"_s).toObject();
    QJsonArray rules = routing.value(u"rules"_s).toArray();
    // Prepending makes this the first rule checked. "dns6-in" is listed even when it was not
    // added; an unmatched tag changes nothing.
    rules.prepend(QJsonObject{
        {u"type"_s, u"field"_s},
        {u"inboundTag"_s, QJsonArray{u"redirect-in"_s, u"dns-in"_s, u"dns6-in"_s}},
        {u"outboundTag"_s, u"proxy"_s},
    });
    routing.insert(u"rules"_s, rules);
    config.insert(u"routing"_s, routing);

    QJsonObject log = config.value(u"log"_s).toObject();
    log.insert(u"access"_s, u"none"_s);
    config.insert(u"log"_s, log);
    return config;
}

QJsonObject systemProxyConfig(const QJsonObject &proxyConfig, quint16 port)
{
    if (port == 0)
        throw VlessLinkError("The system proxy inbound needs a port");
    QJsonObject config = proxyConfig;
    QJsonArray inbounds = config.value(u"inbounds"_s).toArray();
    inbounds.append(QJsonObject{
        {u"tag"_s, u"http-in"_s},
        {u"listen"_s, kLoopback4},
        {u"port"_s, port},
        {u"protocol"_s, u"http"_s},
        // Plain proxy requests only: a request without proxy headers is refused, not sent on.
        {u"settings"_s, QJsonObject{{u"allowTransparent"_s, false}}},
    });
    config.insert(u"inbounds"_s, inbounds);
    return config;
}

QList<ServerEndpoint> serverEndpoints(const QJsonObject &config)
{
    QList<ServerEndpoint> endpoints;
    // forEachServer needs a mutable object, so it walks a copy and the caller's configuration is
    // left untouched.
    QJsonObject copy = config;
    forEachServer(copy, [&endpoints](QJsonObject &outbound, QJsonObject &server) {
        const QString network = outbound.value(u"streamSettings"_s).toObject().value(u"network"_s).toString();
        const int port = server.value(u"port"_s).toInt();
        // A port outside 1..65535, or none at all, becomes 0. The UDP flag comes from the
        // outbound's network name, and entries without an address are dropped.
        const ServerEndpoint endpoint{server.value(u"address"_s).toString(),
                                      quint16(port >= 1 && port <= 65535 ? port : 0),
                                      network == u"kcp" || network == u"mkcp" || network == u"quic"};
        // Duplicates are compared on host, port and UDP flag together, so one host on two ports
        // gives two endpoints.
        if (!endpoint.host.isEmpty() && !endpoints.contains(endpoint))
            endpoints.append(endpoint);
    });
    return endpoints;
}

void pinServerAddress(QJsonObject &config, const QString &host, const QHostAddress &address)
{
    forEachServer(config, [&](QJsonObject &outbound, QJsonObject &server) {
        // Only an exact string match is replaced; another spelling of the same name, or a server
        // already given as an address, stays as it is.
        if (server.value(u"address"_s).toString() != host)
            return;
        server.insert(u"address"_s, address.toString());
        keepServerName(outbound, host);
    });
}
