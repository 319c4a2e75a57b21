#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One sign-in session of the account as the service lists it. Lenient: missing or malformed
// values become empty texts, false and no date.
struct SessionModel
{
    QString id;
    QString deviceId;
    QString deviceName; // the computer's name, as its client sent it
    QString platform;   // its operating system and version
    bool active = false;
    bool vpnEnabled = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastUsedAt;
    std::optional<QDateTime> expiresAt;
    std::optional<QDateTime> revokedAt;

    static SessionModel fromJson(const QJsonObject &json);

    bool operator==(const SessionModel &) const = default;
};
