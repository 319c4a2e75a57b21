/*
 * Parses sign-in answers that name the same fields in more than one way, trying fallback keys so a
 * single reader fits each answer's shape.
 */
#include "auth_result.h"

#include "json_read.h"

AuthUser AuthUser::fromJson(const QJsonObject &json)
{
    QJsonValue id = json.value(QLatin1String("id"));
    if (id.isNull() || id.isUndefined())
        id = json.value(QLatin1String("user_id"));
    return AuthUser{JsonRead::text(id), JsonRead::text(json.value(QLatin1String("email")))};
}

AuthResult AuthResult::fromJson(const QJsonObject &json)
{
    AuthResult result;
    result.token = JsonRead::firstString(json, {"token", "access_token", "accessToken", "jwt"});
    result.refreshToken = JsonRead::firstString(json, {"refresh_token", "refreshToken"});
    result.deviceId = JsonRead::firstString(json, {"device_id", "deviceId"});

    QJsonValue user = json.value(QLatin1String("user"));
    if (user.isNull() || user.isUndefined())
        user = json.value(QLatin1String("data"));
    // A "user" or "data" value that is not an object falls through to the top-level check, which
    // then reads "id" and "email" from the answer itself.
    if (user.isObject())
        result.user = AuthUser::fromJson(user.toObject());
    else if (json.contains(QLatin1String("email")))
        result.user = AuthUser::fromJson(json);
    return result;
}
