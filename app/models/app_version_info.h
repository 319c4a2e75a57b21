#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// How urgently the running build should be replaced, in rising order.
enum class UpdateSeverity { none, soft, force };

// "UpdateSeverity." followed by the value's name.
QString updateSeverityName(UpdateSeverity severity);

// Negative, zero or positive as `a` is lower than, equal to or higher than `b`. Only the first
// three dot-separated numbers before any "+" or "-" count; a piece that is not a decimal number
// counts as 0, so "1.2" equals "1.2.0" and "1.0.11+11" equals "1.0.11".
qint64 compareSemver(const QString &a, const QString &b);

// The service's record of the newest client release and the oldest one it still supports.
struct AppVersionInfo
{
    QString platform;
    QString latest;
    QString minSupported;
    QString url;   // trimmed
    QString notes; // trimmed; release notes shown as sent

    // Lenient: numbers and booleans become their text, anything missing or null an empty text.
    static AppVersionInfo fromJson(const QJsonObject &json);

    // The address to download from, only when it is an https address with a host and without
    // user information.
    std::optional<QUrl> downloadUri() const;

    // force below the minimum, soft below the latest, else none.
    UpdateSeverity severityFor(const QString &current) const;

    bool operator==(const AppVersionInfo &) const = default;
};
