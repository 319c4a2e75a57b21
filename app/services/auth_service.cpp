/*
 * Sends the account requests through ApiClient and turns the replies into AuthResult,
 * EntitlementModel and SessionModel values. Login and registration share authenticate, which
 * builds one request body. Login, registration and refresh pass the two flags that turn off the
 * client's refresh and sign-out, because a 401 on those calls is an ordinary answer. Tokens
 * returned here are only handed back to the caller and never kept.
 */
#include "auth_service.h"

#include "api_client.h"
#include "api_service.h"

#include <QSysInfo>

namespace {
// Credentials and refresh tokens are answered with 401 by design: no refresh, no sign-out.
constexpr bool noRefresh = false;
constexpr bool noSignOut = false;
} // namespace

QCoro::Task<AuthResult> AuthService::login(const QString &email, const QString &password,
                                           const QString &deviceId)
{
    return authenticate(QStringLiteral("/api/v1/auth/login"), email, password, deviceId);
}

QCoro::Task<AuthResult> AuthService::registerAccount(const QString &email, const QString &password,
                                                     const QString &deviceId)
{
    return authenticate(QStringLiteral("/api/v1/auth/register"), email, password, deviceId);
}

// Parameters are taken by value because a coroutine keeps copies in its own frame. login and
// registerAccount return this task without awaiting it, so references to their callers' strings
// could be gone by the time the body runs.
QCoro::Task<AuthResult> AuthService::authenticate(QString path, QString email, QString password,
                                                  QString deviceId)
{
    JsonBody body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    // The key is left out rather than sent empty. With a device id the body is
    // {"email","password","device_id","device_name","platform"} in that order; without one,
    // device_id is missing.
    if (!deviceId.isEmpty())
        body.add(QStringLiteral("device_id"), deviceId);
    // So that the account's devices list can tell this computer from the others.
    body.add(QStringLiteral("device_name"), QSysInfo::machineHostName());
    body.add(QStringLiteral("platform"), QSysInfo::prettyProductName());
    // The reply goes through AuthResult::fromJson. Any HTTP failure has already been thrown by the
    // client before this line.
    co_return AuthResult::fromJson(co_await m_client.post(path, body, noRefresh, noSignOut));
}

QCoro::Task<AuthResult> AuthService::refresh(const QString &refreshToken,
                                             const std::optional<QString> &deviceId,
                                             const QByteArray &idempotencyKey)
{
    JsonBody body{{QStringLiteral("refresh_token"), refreshToken}};
    // device_id is sent only when the optional is set and the string inside it is not empty.
    if (deviceId && !deviceId->isEmpty())
        body.add(QStringLiteral("device_id"), *deviceId);
    // An empty idempotencyKey (the default) is passed through unchanged, so the client decides
    // what an absent key means.
    co_return AuthResult::fromJson(co_await m_client.post(QStringLiteral("/api/v1/auth/refresh"), body,
                                                          noRefresh, noSignOut, idempotencyKey));
}

QCoro::Task<> AuthService::logout(const QString &refreshToken)
{
    // With no token there is nothing to revoke on the server, so the task ends at once and sends
    // nothing.
    if (refreshToken.isEmpty())
        co_return;
    const JsonBody body{{QStringLiteral("refresh_token"), refreshToken}};
    // No flags are passed, so the client's default refresh and sign-out handling applies here,
    // unlike the credential calls.
    co_await m_client.post(QStringLiteral("/api/v1/auth/logout"), body);
}

QCoro::Task<> AuthService::forgotPassword(const QString &email)
{
    const JsonBody body{{QStringLiteral("email"), email}};
    co_await m_client.post(QStringLiteral("/api/v1/auth/forgot-password"), body);
}

QCoro::Task<> AuthService::resetPassword(const QString &email, const QString &code,
                                         const QString &password)
{
    const JsonBody body{{QStringLiteral("email"), email},
                        {QStringLiteral("code"), code},
                        {QStringLiteral("password"), password}};
    co_await m_client.post(QStringLiteral("/api/v1/auth/reset-password"), body);
}

QCoro::Task<> AuthService::deleteAccount(const QString &password, const QString &userId)
{
    const JsonBody body{{QStringLiteral("password"), password}};
    // Only sign-out is turned off. The user id goes through pathSegment, so it becomes one encoded
    // segment after /api/v1/users/.
    co_await m_client.del(QStringLiteral("/api/v1/users/") + ApiClient::pathSegment(userId), body, noSignOut);
}

QCoro::Task<EntitlementModel> AuthService::entitlement()
{
    co_return EntitlementModel::fromBody(co_await m_client.get(QStringLiteral("/api/v1/auth/entitlement")));
}

QCoro::Task<QList<SessionModel>> AuthService::sessions()
{
    QList<SessionModel> sessions;
    // items keeps only the objects under "data", so a non-list "data" gives an empty session list.
    for (const QJsonObject &entry : ApiService::items(co_await m_client.get(QStringLiteral("/api/v1/auth/sessions"))))
        sessions.append(SessionModel::fromJson(entry));
    co_return sessions;
}

QCoro::Task<> AuthService::revokeSession(const QString &id)
{
    // The id is encoded as one segment, so a slash inside it cannot reach a different path.
    co_await m_client.del(QStringLiteral("/api/v1/auth/sessions/") + ApiClient::pathSegment(id));
}
