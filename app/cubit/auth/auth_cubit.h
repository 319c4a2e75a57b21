#pragma once

#include "core/cubit.h"
#include "cubit/auth/auth_state.h"

#include <QtQml/qqmlregistration.h>

class PreferencesStore;

// The session container. Routing reads its status and onboarding flag.
class AuthCubit : public Cubit<AuthState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(AuthStatusNs::AuthStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool onboardingSeen READ onboardingSeen NOTIFY stateChanged)

public:
    explicit AuthCubit(PreferencesStore &store, QObject *parent = nullptr);

    AuthStatus status() const { return state().status; }
    bool onboardingSeen() const { return state().onboardingSeen; }

    void loadSession();
    Q_INVOKABLE void markOnboardingSeen();

private:
    PreferencesStore &m_store;
};
