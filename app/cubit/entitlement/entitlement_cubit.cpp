/*
 * Loads the account's entitlement from the auth service into EntitlementState and turns it into
 * the flags and texts the plan pages show. Each load emits loading, then success with the new
 * entitlement or failure with a message; copyWith keeps the previous entitlement on failure. The
 * text getters read only the current state, so they follow each stateChanged.
 */
#include "cubit/entitlement/entitlement_cubit.h"

#include "api_exception.h"
#include "auth_service.h"

EntitlementCubit::EntitlementCubit(AuthService &auth, QObject *parent)
    : Cubit<EntitlementState>(EntitlementState{}, parent), m_auth(auth)
{
}

QCoro::Task<> EntitlementCubit::load()
{
    // Overlapping loads are not ordered: the last answer to arrive wins.
    emit(state().copyWith(LoadStatus::loading));
    try {
        EntitlementModel model = co_await m_auth.entitlement();
        // Passing no error clears the message of an earlier failure.
        emit(state().copyWith(LoadStatus::success, std::move(model)));
    } catch (const ApiException &error) {
        emit(state().copyWith(LoadStatus::failure, std::nullopt, error.message));
    } catch (...) {
        emit(state().copyWith(LoadStatus::failure, std::nullopt, tr("Failed to load entitlement.")));
    }
}

void EntitlementCubit::reset()
{
    emit(EntitlementState{});
}

QString EntitlementCubit::planLabel() const
{
    switch (planBadge()) {
    case PlanBadgeStatus::active:
    case PlanBadgeStatus::lastDay:
        // The active and lastDay badges are only given with a loaded entitlement that has a
        // running subscription, so the dereference holds; an addon makes it the family plan.
        return state().entitlement->hasActiveAddon ? tr("Family plan") : tr("Personal plan");
    case PlanBadgeStatus::expired:
        return tr("Plan expired");
    // Falls through to the final return, as would any value outside the enum.
    case PlanBadgeStatus::none:
        break;
    }
    return tr("No active plan");
}

QString EntitlementCubit::expiryDateText() const
{
    const auto &entitlement = state().entitlement;
    if (!entitlement)
        return {};
    // The running plan's end comes first; otherwise the date the lapsed plan ended.
    const auto date = entitlement->subscriptionExpiresAt ? entitlement->subscriptionExpiresAt
                                                         : entitlement->subscriptionExpiredAt;
    return date ? date->toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

bool EntitlementCubit::neverHadPlan() const
{
    const auto &entitlement = state().entitlement;
    // False while no entitlement is loaded.
    return entitlement && !entitlement->hasActiveSubscription && !entitlement->subscriptionExpiresAt
        && !entitlement->subscriptionExpiredAt;
}

QString EntitlementCubit::expiresOnText() const
{
    const auto &entitlement = state().entitlement;
    return entitlement && entitlement->subscriptionExpiresAt
        ? entitlement->subscriptionExpiresAt->toString(QStringLiteral("yyyy.MM.dd"))
        : QString();
}
