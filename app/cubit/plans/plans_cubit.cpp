/*
 * Loads the plan catalogue and turns each PlanModel into a display item with a translated subtitle
 * and a tögrög price text, emitted as one list. The loading step clears any earlier error, because
 * copyWith sets the error to exactly what it is given.
 */
#include "cubit/plans/plans_cubit.h"

#include "core/log_categories.h"
#include "api_service.h"
#include "cubit/plans/plan_labels.h"
#include "l10n/money.h"

#include <QDebug>

PlansCubit::PlansCubit(ApiService &api, QObject *parent)
    : Cubit<PlansState>(PlansState{}, parent), m_api(api)
{
}

QVariantList PlansCubit::plans() const
{
    QVariantList list;
    for (const VpnPlan &plan : state().plans)
        list.append(QVariant::fromValue(plan));
    return list;
}

QCoro::Task<> PlansCubit::load()
{
    // Overlapping loads are not ordered: the last answer to arrive wins.
    emit(state().copyWith(LoadStatus::loading));
    try {
        const QList<PlanModel> models = co_await m_api.listPlans();
        QList<VpnPlan> plans;
        for (const PlanModel &model : models) {
            plans.append(VpnPlan{model.id, model.name,
                                 PlanLabels::planSubtitle(model.interval, model.dataCapGb),
                                 formatMnt(model.price), model.isActive});
        }
        // The list keeps the service's order and includes inactive plans, each carrying its
        // isActive flag.
        emit(state().copyWith(LoadStatus::success, std::move(plans)));
    } catch (const std::exception &error) {
        // The service's own message is not shown here, only this one.
        qCDebug(lcCheckout) << "PlansCubit: load failed:" << error.what();
        // No list is given, so the plans of the last success stay.
        emit(state().copyWith(LoadStatus::failure, std::nullopt, tr("Failed to load plan list.")));
    }
}
