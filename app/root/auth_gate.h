#pragma once

#include "core/cubit.h"
#include "cubit/auth/auth_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

// Chooses the top-level view from the session state and runs the sign-out resets.
class AuthGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")
    Q_PROPERTY(Route route READ route NOTIFY rebuilt)
    Q_PROPERTY(int rebuildCount READ rebuildCount NOTIFY rebuilt)

public:
    enum class Route { Splash, Shell, AuthScreen, Onboarding };
    Q_ENUM(Route)

    using Reset = std::function<void()>;

    AuthGate(Cubit<AuthState> &auth, QObject *parent = nullptr);
    ~AuthGate() override;

    // Run in this order whenever the session becomes unauthenticated.
    void setSignOutResets(std::vector<Reset> resets) { m_resets = std::move(resets); }

    Route route() const { return m_route; }
    int rebuildCount() const { return m_rebuildCount; }

    static Route routeFor(const AuthState &state);
    // A refresh, a message or the busy flag must not rebuild the top level.
    static bool shouldRebuild(const AuthState &previous, const AuthState &current);
    static bool shouldListen(const AuthState &previous, const AuthState &current);

Q_SIGNALS:
    void rebuilt();

private:
    Cubit<AuthState> &m_auth;
    int m_subscription = 0;
    std::vector<Reset> m_resets;
    Route m_route;
    int m_rebuildCount = 0;
};
