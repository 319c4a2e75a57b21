#pragma once

// A signed-in API client against a private development service, as the VPN containers use it.

#include "api_client.h"
#include "api_service.h"
#include "auth_service.h"
#include "dev_service.h"

#include <QCoroTask>
#include <QTest>

#include <memory>
#include <optional>

namespace vpntest {

// One device id for every sign-in, so that repeated sign-ins never use up the VPN device slots.
inline QCoro::Task<> signInTask(AuthService &auth, ApiClient &client, DevService::Account account,
                                std::shared_ptr<std::optional<bool>> done)
{
    try {
        const AuthResult result = co_await auth.login(account.email, account.password, QStringLiteral("vpntestdevice0001"));
        client.setToken(result.token);
        *done = result.token.has_value();
    } catch (const std::exception &) {
        *done = false;
    }
}

struct SignedInApi
{
    explicit SignedInApi(DevService &service)
        : client(ApiClient::Config{service.baseUrl(), service.caCertificates()}),
          authService(client),
          api(client)
    {
    }

    bool signIn(const DevService::Account &account)
    {
        auto done = std::make_shared<std::optional<bool>>();
        signInTask(authService, client, account, done);
        return QTest::qWaitFor([&] { return done->has_value(); }, 15'000) && done->value();
    }

    ApiClient client;
    AuthService authService;
    ApiService api;
};

} // namespace vpntest
