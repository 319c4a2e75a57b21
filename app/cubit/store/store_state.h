#pragma once

#include "core/load_status.h"
#include "plan_model.h"

#include <QList>
#include <QString>

#include <optional>

// The active subscription and add-on entries of the plan catalogue.
struct StoreState
{
    LoadStatus status = LoadStatus::initial;
    QList<PlanModel> subscriptionPlans;
    QList<PlanModel> addonPlans;
    std::optional<QString> error;

    bool operator==(const StoreState &) const = default;

    // The status is always given; each list stays unless a new one is given; the error is exactly
    // what is given, so a copy without one clears it.
    struct Changes
    {
        LoadStatus status;
        std::optional<QList<PlanModel>> subscriptionPlans;
        std::optional<QList<PlanModel>> addonPlans;
        std::optional<QString> error;
    };

    StoreState copyWith(Changes c) const
    {
        return {c.status, c.subscriptionPlans.value_or(subscriptionPlans),
                c.addonPlans.value_or(addonPlans), std::move(c.error)};
    }
};
