#pragma once

#include "app_version_info.h"
#include "server_model.h"
#include "vpn_profile.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

class ApiClient;

// Endpoint facade of the non-account domains. Each domain adds its calls here; none adds
// behaviour beyond building paths, queries and bodies and decoding results.
class ApiService
{
public:
    explicit ApiService(ApiClient &client) : m_client(client) {}

    ApiClient &client() const { return m_client; }

    // The list rule of every list endpoint: the JSON objects under "data", in order; other
    // elements are skipped, and a "data" that is not a list gives an empty list.
    static QList<QJsonObject> items(const QJsonObject &json);

    // The first page of the server catalogue (the only one ever asked for), in the service's order.
    QCoro::Task<QList<ServerModel>> listServers();
    // The account's VPN profile; a malformed one throws VpnProfileError.
    QCoro::Task<VpnProfile> getVpnConfig();
    // The published release record of one platform ("windows", "linux"): the reply object itself.
    QCoro::Task<AppVersionInfo> getAppVersion(const QString &platform);

private:
    ApiClient &m_client;
};
