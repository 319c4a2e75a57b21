#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// What the service says the signed-in account may use. Built only from the service's answer;
// the readers are lenient: malformed numbers become 0, dates none, flags false.
struct EntitlementModel
{
    int vpnDeviceLimit = 0;
    bool hasActiveSubscription = false;
    bool hasActiveAddon = false;
    std::optional<QDateTime> subscriptionExpiresAt; // local time
    int remainingDays = 0;
    std::optional<QDateTime> subscriptionExpiredAt; // local time
    std::optional<QDateTime> addonExpiresAt;        // read, not used by the client

    static EntitlementModel fromJson(const QJsonObject &json);
    // The service's answer: the object under "entitlement", else under "data", else the body itself.
    static EntitlementModel fromBody(const QJsonObject &body);

    bool operator==(const EntitlementModel &) const = default;
};
