#pragma once

#include "core/load_status.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One catalogue entry as a page shows it; its texts keep the language they were made in.
struct VpnPlan
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString priceText MEMBER priceText CONSTANT)
    Q_PROPERTY(bool isActive MEMBER isActive CONSTANT)

public:
    QString id;
    QString name;
    QString subtitle;  // "Monthly · 50 GB"
    QString priceText; // in tögrög: "19,900₮"
    bool isActive = false;

    bool operator==(const VpnPlan &) const = default;
};
Q_DECLARE_METATYPE(VpnPlan)

struct PlansState
{
    LoadStatus status = LoadStatus::initial;
    QList<VpnPlan> plans;
    std::optional<QString> error;

    bool operator==(const PlansState &) const = default;

    // The status is always given; the list stays unless a new one is given; the error is exactly
    // what is given, so a copy without one clears it.
    PlansState copyWith(LoadStatus nextStatus, std::optional<QList<VpnPlan>> nextPlans = std::nullopt,
                        std::optional<QString> nextError = std::nullopt) const
    {
        return {nextStatus, nextPlans ? std::move(*nextPlans) : plans, std::move(nextError)};
    }
};
