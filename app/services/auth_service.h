#pragma once

#include "auth_result.h"
#include "entitlement_model.h"
#include "session_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class ApiClient;

// The account endpoints. It neither stores nor applies tokens: that is the session controller's
// job. Every operation fails with the client's ApiException.
class AuthService
{
public:
    explicit AuthService(ApiClient &client) : m_client(client) {}

    ApiClient &client() const { return m_client; }

    QCoro::Task<AuthResult> login(const QString &email, const QString &password,
                                  const QString &deviceId);
    // The account registration call ("register" is a C++ keyword).
    QCoro::Task<AuthResult> registerAccount(const QString &email, const QString &password,
                                            const QString &deviceId);
    // `idempotencyKey`: the key of an earlier refresh of this token whose answer was lost, so that
    // the service answers with the tokens it gave then (see ApiClient::post).
    QCoro::Task<AuthResult> refresh(const QString &refreshToken,
                                    const std::optional<QString> &deviceId = std::nullopt,
                                    const QByteArray &idempotencyKey = {});
    // Sends nothing when the refresh token is empty.
    QCoro::Task<> logout(const QString &refreshToken);
    QCoro::Task<> forgotPassword(const QString &email);
    QCoro::Task<> resetPassword(const QString &email, const QString &code, const QString &password);
    QCoro::Task<> deleteAccount(const QString &password, const QString &userId);
    // What the signed-in account may use. The object may come under "entitlement", under "data"
    // or as the bare body.
    QCoro::Task<EntitlementModel> entitlement();
    // The account's sign-in sessions, in the service's order (the list rule of list endpoints).
    QCoro::Task<QList<SessionModel>> sessions();
    // Signs out the device of that session. The id travels as one encoded path segment; an empty
    // one is refused before anything is sent.
    QCoro::Task<> revokeSession(const QString &id);

private:
    QCoro::Task<AuthResult> authenticate(QString path, QString email, QString password,
                                         QString deviceId);

    ApiClient &m_client;
};
