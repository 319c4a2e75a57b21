#pragma once

// Everything a session needs, wired as the application wires it, against a private development
// service: a profile directory with its preferences file, the real tunnel's secret protection
// under a key of that profile, the API client and the account endpoints. A second harness on the
// same profile directory is what the next start of the application sees.
//
// Needs tovra_app, the tovra-devservice target and dev_service.h.

#include "core/preferences_store.h"
#include "cubit/auth/auth_cubit.h"
#include "dev_service.h"
#include "services/api_client.h"
#include "services/api_exception.h"
#include "services/auth_service.h"
#include "services/session/push_service.h"
#include "tunnel/core_process_tunnel.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

struct SessionHarnessOptions
{
    QString profileDir; // empty: a fresh temporary directory
    std::chrono::milliseconds connectTimeout = ApiClient::defaultConnectTimeout;
    std::chrono::milliseconds receiveTimeout = ApiClient::defaultReceiveTimeout;
};

struct SessionHarness
{
    using Options = SessionHarnessOptions;

    explicit SessionHarness(DevService &service, Options options = {})
        : profileDir(options.profileDir.isEmpty() ? ownProfile.path() : options.profileDir),
          store(profileDir + QStringLiteral("/preferences.ini")),
          tunnel(CoreProcessTunnelLimits{}, profileDir),
          client(ApiClient::Config{service.baseUrl(), service.caCertificates()}, options.connectTimeout,
                 options.receiveTimeout),
          authService(client)
    {
    }

    // The session controller; its secrets go through `plugin` when given, else the real tunnel.
    std::unique_ptr<AuthCubit> makeCubit(TunnelPlugin *plugin = nullptr)
    {
        return std::make_unique<AuthCubit>(client, push, authService, plugin ? *plugin : tunnel, store);
    }

    QString preferencesPath() const { return store.filePath(); }

    QTemporaryDir ownProfile;
    QString profileDir;
    PreferencesStore store;
    CoreProcessTunnel tunnel;
    ApiClient client;
    AuthService authService;
    PushService push;
};

namespace sessiontest {

// How a request through the session's client ended, for QTRY_* polling.
struct Outcome
{
    bool done = false;
    std::optional<ApiException> error;
};

inline QCoro::Task<> fetchEntitlement(ApiClient &client, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await client.get(QStringLiteral("/api/v1/auth/entitlement"));
    } catch (const ApiException &error) {
        outcome->error = error;
    }
    outcome->done = true;
}

inline std::shared_ptr<Outcome> fetchEntitlement(ApiClient &client)
{
    auto outcome = std::make_shared<Outcome>();
    fetchEntitlement(client, outcome);
    return outcome;
}

inline bool signIn(AuthCubit &auth, const DevService::Account &account)
{
    auth.login(account.email, account.password);
    return QTest::qWaitFor([&] { return auth.status() == AuthStatus::authenticated; }, 15'000);
}

inline QStringList sortedKeys(const PreferencesStore &store)
{
    QStringList keys = store.keys();
    keys.sort();
    return keys;
}

} // namespace sessiontest
