/*
 * Maps the auth state to a top-level route and reacts to its changes. The constructor computes the
 * first route from the current state, so no signal is needed for it. On each change, shouldListen
 * decides whether the sign-out resets run, and shouldRebuild decides whether the route is
 * recomputed, rebuildCount bumped and rebuilt emitted.
 */
#include "root/auth_gate.h"

AuthGate::AuthGate(Cubit<AuthState> &auth, QObject *parent)
    : QObject(parent), m_auth(auth), m_route(routeFor(auth.state()))
{
    m_subscription = m_auth.listen([this](const AuthState &previous, const AuthState &current) {
        // The resets also run when only the user id changes while the status stays
        // unauthenticated. They run before the route changes.
        if (shouldListen(previous, current) && current.status == AuthStatus::unauthenticated) {
            for (const auto &reset : m_resets)
                reset();
        }
        if (shouldRebuild(previous, current)) {
            m_route = routeFor(current);
            ++m_rebuildCount;
            Q_EMIT rebuilt();
        }
    });
}

AuthGate::~AuthGate()
{
    // The listener captures this, so it is removed before the gate goes. The cubit must outlive
    // the gate.
    m_auth.unlisten(m_subscription);
}

AuthGate::Route AuthGate::routeFor(const AuthState &state)
{
    switch (state.status) {
    case AuthStatus::unknown:
        return Route::Splash;
    case AuthStatus::authenticated:
        return Route::Shell;
    case AuthStatus::unauthenticated:
        break;
    }
    const bool forced = state.forcedLogoutReason && !state.forcedLogoutReason->isEmpty();
    // When signed out, a forced logout with a non-empty reason goes straight to the sign-in screen
    // even if onboarding was never seen. Otherwise onboarding shows until it has been seen.
    return forced || state.onboardingSeen ? Route::AuthScreen : Route::Onboarding;
}

bool AuthGate::shouldRebuild(const AuthState &previous, const AuthState &current)
{
    return previous.status != current.status || previous.onboardingSeen != current.onboardingSeen;
}

bool AuthGate::shouldListen(const AuthState &previous, const AuthState &current)
{
    return previous.status != current.status || previous.userId != current.userId;
}
