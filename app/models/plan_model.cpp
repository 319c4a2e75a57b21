/*
 * Reads one catalogue plan from JSON; a missing or null interval keeps "month", and a missing or
 * null data_limit_gb leaves the cap absent, meaning no data cap.
 */
#include "plan_model.h"

#include "json_read.h"
#include "l10n/money.h"

PlanModel PlanModel::fromJson(const QJsonObject &json)
{
    PlanModel plan;
    plan.id = JsonRead::text(json.value(QLatin1String("id")));
    plan.name = JsonRead::text(json.value(QLatin1String("name")));
    plan.price = moneyToInt(json.value(QLatin1String("price")));
    const QJsonValue interval = json.value(QLatin1String("interval"));
    // An empty string is neither undefined nor null, so it replaces the default with an empty
    // interval.
    if (!interval.isUndefined() && !interval.isNull())
        plan.interval = JsonRead::text(interval);
    const QJsonValue dataCap = json.value(QLatin1String("data_limit_gb"));
    if (!dataCap.isUndefined() && !dataCap.isNull())
        plan.dataCapGb = moneyToInt(dataCap);
    // Only the JSON boolean true counts: "true" as text does not.
    plan.isActive = json.value(QLatin1String("is_active")) == QJsonValue(true);
    return plan;
}
