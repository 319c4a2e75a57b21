/*
 * Reads the account's VPN profile. Each object under "servers" becomes a VpnConfigServer of four
 * texts, and connectableServers filters those down to the entries the tunnel can use. Numbers are
 * checked but never read, so a malformed "device_limit" or "port" throws VpnProfileError instead
 * of passing unnoticed.
 */
#include "vpn_profile.h"

#include "json_read.h"

#include <QJsonArray>

namespace {

QString readText(const QJsonObject &json, const char *key)
{
    return JsonRead::text(json.value(QLatin1String(key)));
}

void requireNumber(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // Absent and null values are accepted. Only a present value of another JSON type, such as the
    // text "443", throws.
    if (!value.isUndefined() && !value.isNull() && !value.isDouble())
        throw VpnProfileError(std::string("VPN profile: \"") + key + "\" is not a number");
}

} // namespace

VpnConfigServer VpnConfigServer::fromJson(const QJsonObject &json)
{
    requireNumber(json, "port");
    return VpnConfigServer{readText(json, "server_id"), readText(json, "name"),
                           readText(json, "protocol"), readText(json, "link")};
}

VpnProfile VpnProfile::fromJson(const QJsonObject &json)
{
    requireNumber(json, "device_limit");
    VpnProfile profile;
    const QJsonValue servers = json.value(QLatin1String("servers"));
    // This runs after device_limit has been checked. A body without a "servers" array yields an
    // empty profile, so connectableServers returns no servers.
    if (!servers.isArray())
        return profile;
    for (const QJsonValue &entry : servers.toArray()) {
        if (entry.isObject())
            profile.servers.append(VpnConfigServer::fromJson(entry.toObject()));
    }
    return profile;
}

QList<VpnConfigServer> VpnProfile::connectableServers() const
{
    QList<VpnConfigServer> result;
    for (const VpnConfigServer &server : servers) {
        if (server.connectable())
            result.append(server);
    }
    return result;
}
