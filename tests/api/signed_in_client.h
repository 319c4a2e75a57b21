#pragma once

// An ApiClient and its AuthService against a private development service. signIn() signs the demo
// account in and installs the session controller's two callbacks the way it installs them: a
// refresh through AuthService (counted), and a forced sign-out that removes the token at once
// (its message recorded).

#include "api_client.h"
#include "auth_service.h"
#include "dev_service.h"
#include "task_outcome.h"

#include <QTest>

#include <chrono>

struct SignedInClient
{
    SignedInClient(DevService &service, std::chrono::milliseconds connectTimeout,
                   std::chrono::milliseconds receiveTimeout)
        : client(ApiClient::Config{service.baseUrl(), service.caCertificates()}, connectTimeout, receiveTimeout),
          auth(client),
          m_service(service)
    {
    }

    // Then forgets the requests made so far (DevService::reset).
    bool signIn()
    {
        const DevService::Account demo = m_service.demoAccount();
        auto login = track(auth.login(demo.email, demo.password, QStringLiteral("device-1")));
        if (!QTest::qWaitFor([&] { return login->done; }, 15'000) || !login->value || !login->value->token)
            return false;
        client.setToken(login->value->token);
        refreshToken = login->value->refreshToken.value_or(QString());
        client.onRefreshToken = [this] { return refreshThroughService(this); };
        client.onUnauthorized = [this](const QString &message) {
            unauthorized.append(message);
            client.clearToken();
        };
        return m_service.reset();
    }

    ApiClient client;
    AuthService auth;
    int refreshCalls = 0;
    QStringList unauthorized;
    QString refreshToken;

private:
    static QCoro::Task<std::optional<QString>> refreshThroughService(SignedInClient *self)
    {
        ++self->refreshCalls;
        const AuthResult result = co_await self->auth.refresh(self->refreshToken);
        self->refreshToken = result.refreshToken.value_or(self->refreshToken);
        self->client.setToken(result.token, true);
        co_return result.token;
    }

    DevService &m_service;
};
