#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace AuthStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(AuthStatus)
enum class AuthStatus { unknown, authenticated, unauthenticated };
Q_ENUM_NS(AuthStatus)
// The names QML reads: `AuthStatus.Authenticated`.
enum QmlName {
    Unknown = int(AuthStatus::unknown),
    Authenticated = int(AuthStatus::authenticated),
    Unauthenticated = int(AuthStatus::unauthenticated),
};
Q_ENUM_NS(QmlName)
} // namespace AuthStatusNs
using AuthStatusNs::AuthStatus;

// The signed-in session as the routing and the account screens see it.
struct AuthState
{
    AuthStatus status = AuthStatus::unknown;
    std::optional<QString> token;
    std::optional<QString> refreshToken;
    std::optional<QString> deviceId;
    std::optional<QString> email;
    std::optional<QString> userId;
    bool submitting = false;
    std::optional<QString> error;
    std::optional<QString> errorCode;
    std::optional<QString> info;
    std::optional<QString> forcedLogoutReason;
    bool onboardingSeen = false;

    bool operator==(const AuthState &) const = default;

    // Fields not given keep their value, except the messages (error, errorCode, info) and the
    // forced sign-out reason: they live for exactly one state.
    struct Changes
    {
        std::optional<AuthStatus> status;
        std::optional<std::optional<QString>> token;
        std::optional<std::optional<QString>> refreshToken;
        std::optional<std::optional<QString>> deviceId;
        std::optional<std::optional<QString>> email;
        std::optional<std::optional<QString>> userId;
        std::optional<bool> submitting;
        std::optional<QString> error;
        std::optional<QString> errorCode;
        std::optional<QString> info;
        std::optional<bool> onboardingSeen;
    };

    AuthState copyWith(const Changes &c) const
    {
        AuthState next;
        next.status = c.status.value_or(status);
        next.token = c.token.value_or(token);
        next.refreshToken = c.refreshToken.value_or(refreshToken);
        next.deviceId = c.deviceId.value_or(deviceId);
        next.email = c.email.value_or(email);
        next.userId = c.userId.value_or(userId);
        next.submitting = c.submitting.value_or(submitting);
        next.error = c.error;
        next.errorCode = c.errorCode;
        next.info = c.info;
        next.forcedLogoutReason = std::nullopt;
        next.onboardingSeen = c.onboardingSeen.value_or(onboardingSeen);
        return next;
    }

    // The state after the session ends: the device id and the onboarding flag stay, the e-mail
    // only when kept for the next sign-in.
    AuthState signedOut(bool keepEmail, std::optional<QString> reason = std::nullopt) const
    {
        AuthState next;
        next.status = AuthStatus::unauthenticated;
        next.deviceId = deviceId;
        if (keepEmail)
            next.email = email;
        next.forcedLogoutReason = std::move(reason);
        next.onboardingSeen = onboardingSeen;
        return next;
    }
};
