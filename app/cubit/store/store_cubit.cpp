#include "cubit/store/store_cubit.h"

#include "api_exception.h"
#include "api_service.h"
#include "core/task_join.h"

#include <QDebug>

namespace {

QList<PlanModel> activeOnly(const QList<PlanModel> &plans)
{
    QList<PlanModel> active;
    for (const PlanModel &plan : plans) {
        if (plan.isActive)
            active.append(plan);
    }
    return active;
}

} // namespace

StoreCubit::StoreCubit(ApiService &api, QObject *parent)
    : Cubit<StoreState>(StoreState{}, parent), m_api(api)
{
}

QCoro::Task<> StoreCubit::load()
{
    // Overlapping loads are not ordered: the last answer to arrive wins.
    emit(state().copyWith({.status = LoadStatus::loading}));
    try {
        auto subscriptions = m_api.listPlans(QStringLiteral("subscription"));
        auto addons = m_api.listPlans(QStringLiteral("addon"));
        const auto [subscriptionPlans, addonPlans] =
            co_await whenBoth(std::move(subscriptions), std::move(addons));
        emit(state().copyWith({.status = LoadStatus::success,
                               .subscriptionPlans = activeOnly(subscriptionPlans),
                               .addonPlans = activeOnly(addonPlans)}));
    } catch (const ApiException &error) {
        emit(state().copyWith({.status = LoadStatus::failure, .error = error.message}));
    } catch (const std::exception &error) {
        qDebug() << "StoreCubit: load failed:" << error.what();
        emit(state().copyWith({.status = LoadStatus::failure, .error = tr("Failed to load plans.")}));
    }
}

void StoreCubit::reset()
{
    emit(StoreState{});
}
