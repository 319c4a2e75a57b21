#include "cubit/auth/auth_cubit.h"

#include "core/preferences_store.h"

AuthCubit::AuthCubit(PreferencesStore &store, QObject *parent)
    : Cubit(AuthState{}, parent), m_store(store)
{
}

void AuthCubit::loadSession()
{
    const auto token = m_store.getString(QStringLiteral("auth_token"));
    const bool onboardingSeen = m_store.getBool(QStringLiteral("onboarding_seen")).value_or(false);
    if (token && !token->isEmpty())
        emit(state().copyWith({.status = AuthStatus::authenticated, .token = token, .onboardingSeen = onboardingSeen}));
    else
        emit(state().copyWith({.status = AuthStatus::unauthenticated, .onboardingSeen = onboardingSeen}));
}

void AuthCubit::markOnboardingSeen()
{
    if (state().onboardingSeen)
        return;
    emit(state().copyWith({.onboardingSeen = true}));
    m_store.write(QStringLiteral("onboarding_seen"), true);
}
