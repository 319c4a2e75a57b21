#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <stdexcept>

// A profile the service sent in a shape the client cannot trust (a count or port that is not a
// number). Internal English text for the debug log.
class VpnProfileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One server of the account's VPN profile: the share link the tunnel configuration is built from.
struct VpnConfigServer
{
    QString serverId; // joins with VpnServer::id
    QString name;     // shown by the tunnel as the connection's name
    QString protocol;
    QString link;

    // Throws VpnProfileError when "port" is present and not a number.
    static VpnConfigServer fromJson(const QJsonObject &json);

    // Only REALITY entries with a link are connected to.
    bool connectable() const { return protocol == u"vless-reality" && !link.isEmpty(); }
};

// The account's VPN profile, fetched afresh for every connection attempt.
struct VpnProfile
{
    QList<VpnConfigServer> servers;

    // The objects under "servers" (other elements skipped). Throws VpnProfileError when
    // "device_limit" is present and not a number, or an entry's "port" is malformed.
    static VpnProfile fromJson(const QJsonObject &json);

    QList<VpnConfigServer> connectableServers() const;
};
