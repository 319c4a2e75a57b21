/*
 * Turns the service's entitlement answer into an EntitlementModel: fromBody picks the object that
 * holds the fields and passes it to fromJson, which reads each field with the lenient readers, so
 * a malformed answer gives zeros, false flags and absent dates instead of an error.
 */
#include "entitlement_model.h"

#include "json_read.h"

#include <algorithm>
#include <climits>

namespace {

int readInt(const QJsonValue &value)
{
    // wholeNumber returns a qint64, so the clamp keeps a huge count at INT_MAX instead of letting
    // the narrowing cast wrap it.
    return static_cast<int>(std::clamp<qint64>(JsonRead::wholeNumber(value), INT_MIN, INT_MAX));
}

} // namespace

EntitlementModel EntitlementModel::fromJson(const QJsonObject &json)
{
    EntitlementModel model;
    model.vpnDeviceLimit = readInt(json.value(QLatin1String("vpn_device_limit")));
    // Only the JSON boolean true counts; "true" or 1 do not.
    model.hasActiveSubscription = json.value(QLatin1String("has_active_subscription")) == QJsonValue(true);
    model.hasActiveAddon = json.value(QLatin1String("has_active_addon")) == QJsonValue(true);
    model.subscriptionExpiresAt = JsonRead::dateTime(json.value(QLatin1String("subscription_expires_at")));
    model.remainingDays = readInt(json.value(QLatin1String("remaining_days")));
    model.subscriptionExpiredAt = JsonRead::dateTime(json.value(QLatin1String("subscription_expired_at")));
    model.addonExpiresAt = JsonRead::dateTime(json.value(QLatin1String("addon_expires_at")));
    return model;
}

EntitlementModel EntitlementModel::fromBody(const QJsonObject &body)
{
    QJsonValue inner = body.value(QLatin1String("entitlement"));
    if (inner.isNull() || inner.isUndefined())
        inner = body.value(QLatin1String("data"));
    // An "entitlement" value that is present but not an object is not null, so "data" is skipped
    // and the body itself is read.
    return fromJson(inner.isObject() ? inner.toObject() : body);
}
