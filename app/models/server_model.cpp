/*
 * Reads a server entry into ServerModel and turns it into a VpnServer, whose labels are built on
 * every read from country and place names in the current locale. _legacyJapan recognises a server
 * under an old name, which then gets the JP flag and the localized Japan name.
 */
#include "server_model.h"

#include "json_read.h"

#include "l10n/place_names.h"

namespace {

QString readText(const QJsonObject &json, const char *key, const QString &fallback = {})
{
    const QJsonValue value = json.value(QLatin1String(key));
    // Only a missing or null value falls back; an empty string stays empty, so status is "active"
    // only when the key is absent.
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
    // An empty location falls back to the server's name, so the label still has a place to show.
    return VpnServer(VpnServer::Fields{
        .id = id,
        .countryCode = countryCode,
        .countryName = countryName,
        .location = location.isEmpty() ? name : location,
        .name = name,
        .unavailable = !isAvailable(),
    });
}

VpnServer::VpnServer()
    : VpnServer(Fields{.label = tr("No server selected")})
{
}

// The fields sit behind a pointer to const, so they stay as built for the object's lifetime.
VpnServer::VpnServer(Fields fields) : m_fields(std::make_shared<const Fields>(std::move(fields))) {}

bool VpnServer::_legacyJapan() const
{
    // A server with any country code other than JP is never the legacy one; an empty code still
    // may be.
    if (!countryCode().isEmpty() && countryCode() != u"JP")
        return false;
    const auto legacy = [](const QString &text) { return text.trimmed().toLower() == u"vozoroz-japan"; };
    return legacy(label()) || legacy(name());
}

QString VpnServer::label() const
{
    if (isPlaceholder())
        return m_fields->label;
    // Named on every read, so a language switch renames the servers already listed.
    const AppLocale locale = S::current().locale();
    const QString country = PlaceNames::country(countryCode(), countryName(), locale);
    const QString place = PlaceNames::place(location(), locale);
    // With country "Japan" and place "Tokyo" the label is "Japan — Tokyo"; when the two match
    // regardless of case, the place stands alone.
    if (country.isEmpty() || country.compare(place, Qt::CaseInsensitive) == 0)
        return place;
    return country + QStringLiteral(" — ") + place;
}

QString VpnServer::flagCode() const
{
    return _legacyJapan() ? QStringLiteral("JP") : countryCode();
}

QString VpnServer::countryLabel() const
{
    QString country = PlaceNames::country(countryCode(), countryName(), S::current().locale());
    if (country.isEmpty())
        country = _legacyJapan() ? QStringLiteral("JP") : countryCode();
    // Under a title that already says it, the country is not said again.
    return country.compare(displayName(), Qt::CaseInsensitive) == 0 ? QString() : country;
}

QStringList VpnServer::countriesOf(const QList<VpnServer> &servers)
{
    QStringList names;
    for (const VpnServer &server : servers) {
        if (server.isPlaceholder())
            continue;
        // flagCode is passed instead of countryCode so a legacy server counts under Japan; names
        // keep first-seen order, and a later duplicate in any case is skipped.
        const QString name = PlaceNames::country(server.flagCode(), server.countryName(), S::current().locale());
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QString VpnServer::displayName() const
{
    return _legacyJapan() ? PlaceNames::country(QStringLiteral("JP"), QStringLiteral("Japan"), S::current().locale())
                          : label();
}
