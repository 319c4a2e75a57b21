#include "server_model.h"

#include "json_read.h"

namespace {

QString readText(const QJsonObject &json, const char *key, const QString &fallback = {})
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    return JsonRead::text(value);
}

} // namespace

ServerModel ServerModel::fromJson(const QJsonObject &json)
{
    ServerModel model;
    model.id = readText(json, "id");
    model.name = readText(json, "name");
    model.countryCode = readText(json, "country_code").trimmed().toUpper();
    model.countryName = readText(json, "country_name").trimmed();
    model.location = readText(json, "location").trimmed();
    model.status = readText(json, "status", QStringLiteral("active"));
    return model;
}

VpnServer ServerModel::toVpnServer() const
{
    const QString place = location.isEmpty() ? name : location;
    return VpnServer(VpnServer::Fields{
        .id = id,
        .countryCode = countryCode,
        .countryName = countryName,
        .location = place,
        .label = countryName.isEmpty() ? place : countryName + QStringLiteral(" — ") + place,
        .name = name,
        .unavailable = !isAvailable(),
    });
}

VpnServer::VpnServer()
    : VpnServer(Fields{.label = tr("No server selected")})
{
}

VpnServer::VpnServer(Fields fields) : m_fields(std::make_shared<const Fields>(std::move(fields))) {}

bool VpnServer::_legacyJapan() const
{
    if (!countryCode().isEmpty() && countryCode() != u"JP")
        return false;
    const auto legacy = [](const QString &text) { return text.trimmed().toLower() == u"vozoroz-japan"; };
    return legacy(label()) || legacy(name());
}

QString VpnServer::flagCode() const
{
    return _legacyJapan() ? QStringLiteral("JP") : countryCode();
}

QString VpnServer::countryLabel() const
{
    if (!countryName().isEmpty())
        return countryName();
    return _legacyJapan() ? QStringLiteral("JP") : countryCode();
}

QString VpnServer::displayName() const
{
    return _legacyJapan() ? QStringLiteral("Japan") : label();
}
