#include "api_service.h"

#include "api_client.h"

#include <QJsonArray>
#include <QUrlQuery>

QList<QJsonObject> ApiService::items(const QJsonObject &json)
{
    QList<QJsonObject> result;
    const QJsonValue data = json.value(QLatin1String("data"));
    if (!data.isArray())
        return result;
    const QJsonArray array = data.toArray();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            result.append(element.toObject());
    }
    return result;
}

QCoro::Task<QList<ServerModel>> ApiService::listServers()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("50"));
    query.addQueryItem(QStringLiteral("offset"), QStringLiteral("0"));
    const QJsonObject json = co_await m_client.get(QStringLiteral("/api/v1/servers"), query);
    QList<ServerModel> servers;
    for (const QJsonObject &entry : items(json))
        servers.append(ServerModel::fromJson(entry));
    co_return servers;
}

QCoro::Task<VpnProfile> ApiService::getVpnConfig()
{
    const QJsonObject json = co_await m_client.get(QStringLiteral("/api/v1/vpn/config"));
    co_return VpnProfile::fromJson(json);
}

QCoro::Task<AppVersionInfo> ApiService::getAppVersion(const QString &platform)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), platform);
    const QJsonObject json = co_await m_client.get(QStringLiteral("/api/v1/app/version"), query);
    co_return AppVersionInfo::fromJson(json);
}
