#pragma once

#include "core/cubit.h"
#include "core/serial_queue.h"
#include "cubit/auth/auth_state.h"
#include "services/session/token_protector.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class AuthService;
class PreferencesStore;
class PushService;
class TunnelPlugin;
struct AuthResult;

namespace ResetPasswordResultNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ResetPasswordResult)
enum class ResetPasswordResult { success, invalidCode, failure };
Q_ENUM_NS(ResetPasswordResult)
// The names QML reads: `ResetPasswordResult.InvalidCode`.
enum QmlName {
    Success = int(ResetPasswordResult::success),
    InvalidCode = int(ResetPasswordResult::invalidCode),
    Failure = int(ResetPasswordResult::failure),
};
Q_ENUM_NS(QmlName)
} // namespace ResetPasswordResultNs
using ResetPasswordResultNs::ResetPasswordResult;

// The signed-in session: restores it at start, signs in and registers, keeps the access token
// fresh for the API client, and ends the session on request, on deletion or when the service
// rejects it. It alone writes the session keys of the preferences store, and only ever writes
// tokens in protected form.
class AuthCubit : public Cubit<AuthState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(AuthStatusNs::AuthStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged)
    Q_PROPERTY(QString info READ info NOTIFY stateChanged)
    Q_PROPERTY(QString forcedLogoutReason READ forcedLogoutReason NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY stateChanged)
    Q_PROPERTY(bool onboardingSeen READ onboardingSeen NOTIFY stateChanged)

public:
    AuthCubit(ApiClient &client, PushService &push, AuthService &authService, TunnelPlugin &plugin,
              PreferencesStore &store, QObject *parent = nullptr);

    AuthStatus status() const { return state().status; }
    bool submitting() const { return state().submitting; }
    QString error() const { return state().error.value_or(QString()); }
    QString errorCode() const { return state().errorCode.value_or(QString()); }
    QString info() const { return state().info.value_or(QString()); }
    QString forcedLogoutReason() const { return state().forcedLogoutReason.value_or(QString()); }
    QString email() const { return state().email.value_or(QString()); }
    QString deviceId() const { return state().deviceId.value_or(QString()); }
    bool onboardingSeen() const { return state().onboardingSeen; }

    QCoro::Task<> loadSession();
    // Sign-in and registration report through the state ("register" is reserved in C++).
    Q_INVOKABLE void login(const QString &email, const QString &password);
    Q_INVOKABLE void registerAccount(const QString &email, const QString &password);
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void markOnboardingSeen();
    // Nothing on success, else the message to show.
    QCoro::Task<std::optional<QString>> deleteAccount(QString password);
    QCoro::Task<bool> forgotPassword(QString email);
    QCoro::Task<ResetPasswordResult> resetPassword(QString code, QString email, QString password);
    // The recovery operations for QML, which cannot await: thenables of the same answers, the
    // reset's as the number of its ResetPasswordResult.
    Q_INVOKABLE QCoro::QmlTask requestForgotPassword(const QString &email);
    Q_INVOKABLE QCoro::QmlTask requestResetPassword(const QString &code, const QString &email,
                                                    const QString &password);
    QCoro::Task<> forceLogout(QString reason);
    void close() override;

    // The API client's callbacks, public for tests of the refresh path.
    QCoro::Task<std::optional<QString>> _tryRefreshToken();
    void _handleUnauthorized(const QString &message);

private:
    enum class Request { login, registration };

    bool _current(int generation) const { return !isClosed() && m_generation == generation; }
    QCoro::Task<> _authenticate(Request request, QString email, QString password);
    QCoro::Task<> _signOut();
    QCoro::Task<> _close();
    QCoro::Task<QString> _ensureDeviceId();
    // False when the tokens could not be removed from disk.
    QCoro::Task<bool> _clearStorage(int generation, bool keepEmail);
    // Clears the stored session for a sign-out that must last: tokens that cannot be removed are
    // made unreadable instead. Nothing when the profile was written, else the notice for the user.
    QCoro::Task<std::optional<QString>> _endStoredSession(int generation, bool keepEmail);
    struct Session
    {
        std::optional<QString> deviceId;
        std::optional<QString> refreshToken;
        std::optional<QString> token;
        std::optional<QString> email; // written only when given
        std::optional<QString> userId;
    };
    QCoro::Task<> _persist(int generation, Session session);
    // False when the session changed while the value was being protected: nothing was written.
    QCoro::Task<bool> _storeProtected(int generation, QString key, std::optional<QString> value);
    // False when the session changed meanwhile and the restore must stop.
    QCoro::Task<bool> _upgradePlain(int generation, QString key, std::optional<QString> stored, QString value);
    static QString _generateDeviceId();
    static QString unknownError();

    ApiClient &m_client;
    PushService &m_push;
    AuthService &m_authService;
    TokenProtector m_protector;
    PreferencesStore &m_store;
    int m_generation = 0;
    bool m_sessionEnded = false;
    // The refresh of this token whose answer never came: the next refresh of the same token
    // repeats it under the same key, so a token the service already rotated is not lost.
    struct UnansweredRefresh
    {
        QString refreshToken;
        QByteArray idempotencyKey;
    };
    std::optional<UnansweredRefresh> m_unansweredRefresh;
    SerialQueue m_storageQueue;
};
