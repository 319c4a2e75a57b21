#include "cubit/store/store_cubit.h"

#include "core/log_categories.h"
#include "api_exception.h"
#include "api_service.h"
#include "core/task_join.h"

#include <QDebug>
#include <QPointer>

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
    // The join runs on when the container goes (a sign-out, the window closing): nothing may be
    // emitted into a container that is gone.
    const QPointer<StoreCubit> self(this);
    try {
        auto subscriptions = m_api.listPlans(QStringLiteral("subscription"));
        auto addons = m_api.listPlans(QStringLiteral("addon"));
        const auto [subscriptionPlans, addonPlans] =
            co_await whenBoth(std::move(subscriptions), std::move(addons));
        if (!self)
            co_return;
        emit(state().copyWith({.status = LoadStatus::success,
                               .subscriptionPlans = activeOnly(subscriptionPlans),
                               .addonPlans = activeOnly(addonPlans)}));
    } catch (const ApiException &error) {
        if (self)
            emit(state().copyWith({.status = LoadStatus::failure, .error = error.message}));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        qCDebug(lcCheckout) << "StoreCubit: load failed:" << error.what();
        emit(state().copyWith({.status = LoadStatus::failure, .error = tr("Failed to load plans.")}));
    }
}

void StoreCubit::reset()
{
    emit(StoreState{});
}
