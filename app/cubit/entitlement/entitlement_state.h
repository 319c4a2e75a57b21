#pragma once

#include "core/load_status.h"
#include "entitlement_model.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace PlanBadgeStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(PlanBadgeStatus)
enum class PlanBadgeStatus { none, active, lastDay, expired };
Q_ENUM_NS(PlanBadgeStatus)
// The names QML reads: `PlanBadgeStatus.LastDay`.
enum QmlName {
    None = int(PlanBadgeStatus::none),
    Active = int(PlanBadgeStatus::active),
    LastDay = int(PlanBadgeStatus::lastDay),
    Expired = int(PlanBadgeStatus::expired),
};
Q_ENUM_NS(QmlName)
} // namespace PlanBadgeStatusNs
using PlanBadgeStatusNs::PlanBadgeStatus;

// The account's entitlement as the pages, the guard and the home page read it.
struct EntitlementState
{
    LoadStatus status = LoadStatus::initial;
    std::optional<EntitlementModel> entitlement;
    std::optional<QString> error;

    bool operator==(const EntitlementState &) const = default;

    // The status is always given; the entitlement stays unless a new one is given; the error is
    // exactly what is given, so a copy without one clears it.
    EntitlementState copyWith(LoadStatus nextStatus, std::optional<EntitlementModel> nextEntitlement = {},
                              std::optional<QString> nextError = {}) const
    {
        return {nextStatus, nextEntitlement ? std::move(nextEntitlement) : entitlement, std::move(nextError)};
    }

    // Only a successful answer with no device slot blocks; loading, failed and initial states
    // never do, so a failed reload never drops a connection.
    bool isBlockedFromVpn() const
    {
        return status == LoadStatus::success && (entitlement ? entitlement->vpnDeviceLimit : 0) == 0;
    }

    // Does not look at the status: after a failed reload the last known badge stays in force.
    PlanBadgeStatus planBadge(const QDateTime &now = QDateTime::currentDateTime()) const
    {
        if (!entitlement || !entitlement->hasActiveSubscription)
            return entitlement && entitlement->subscriptionExpiredAt ? PlanBadgeStatus::expired
                                                                    : PlanBadgeStatus::none;
        if (!entitlement->subscriptionExpiresAt)
            return PlanBadgeStatus::active;
        if (entitlement->subscriptionExpiresAt->toLocalTime().date() == now.toLocalTime().date())
            return PlanBadgeStatus::lastDay;
        if (entitlement->remainingDays <= 1)
            return PlanBadgeStatus::lastDay;
        return PlanBadgeStatus::active;
    }

    bool isExpiringSoon() const
    {
        return entitlement && entitlement->hasActiveSubscription && entitlement->remainingDays >= 1
            && entitlement->remainingDays <= 3;
    }
};
