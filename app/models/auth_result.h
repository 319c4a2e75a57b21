#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The account as the sign-in, registration and refresh answers describe it.
struct AuthUser
{
    QString id;
    QString email;

    // "id", or "user_id" when that is missing or null; numbers become decimal text.
    static AuthUser fromJson(const QJsonObject &json);

    bool operator==(const AuthUser &) const = default;
};

// The answer of sign-in, registration and refresh. Only non-empty texts count as values.
struct AuthResult
{
    std::optional<QString> token;
    std::optional<QString> refreshToken;
    std::optional<QString> deviceId;
    std::optional<AuthUser> user;

    // The user comes from "user", else "data" when "user" is missing or null; failing an object
    // there, from the top level when it carries "email".
    static AuthResult fromJson(const QJsonObject &json);

    bool operator==(const AuthResult &) const = default;
};
