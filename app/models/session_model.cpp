/*
 * Builds a SessionModel from one session object of the service's list. Every member is read
 * through JsonRead, so a missing or mistyped value leaves an empty text, false or no date rather
 * than failing.
 */
#include "session_model.h"

#include "entitlement_model.h"
#include "json_read.h"

SessionModel SessionModel::fromJson(const QJsonObject &json)
{
    SessionModel session;
    session.id = JsonRead::text(json.value(QLatin1String("id")));
    session.deviceId = JsonRead::text(json.value(QLatin1String("device_id")));
    // Only the device name and platform are trimmed. The ids are kept exactly as sent, so they
    // compare as the service wrote them.
    session.deviceName = JsonRead::text(json.value(QLatin1String("device_name"))).trimmed();
    session.platform = JsonRead::text(json.value(QLatin1String("platform"))).trimmed();
    // Only the JSON boolean true counts.
    session.active = json.value(QLatin1String("active")) == QJsonValue(true);
    // As with "active", a text "true" or the number 1 reads false here.
    session.vpnEnabled = json.value(QLatin1String("vpn_enabled")) == QJsonValue(true);
    session.createdAt = JsonRead::dateTime(json.value(QLatin1String("created_at")));
    session.lastUsedAt = JsonRead::dateTime(json.value(QLatin1String("last_used_at")));
    session.expiresAt = JsonRead::dateTime(json.value(QLatin1String("expires_at")));
    session.revokedAt = JsonRead::dateTime(json.value(QLatin1String("revoked_at")));
    return session;
}
