/*
 * Reads the service's version record and compares version strings by their first three numbers.
 * versionNumbers reduces a version to three non-negative integers, and compareSemver subtracts
 * them pair by pair. severityFor uses that comparison to place the running build against the
 * minimum and the latest.
 */
#include "app_version_info.h"

#include "json_read.h"

#include <QStringList>

#include <array>
#include <limits>

namespace {

// The first three numbers of a version; pieces beyond them are ignored, missing ones are 0.
std::array<qint64, 3> versionNumbers(const QString &version)
{
    // The cut falls at the earliest "+" or "-", so "1.2.3-rc+7" keeps "1.2.3".
    qsizetype cut = version.size();
    for (const QChar mark : {QLatin1Char('+'), QLatin1Char('-')}) {
        const qsizetype at = version.indexOf(mark);
        if (at >= 0 && at < cut)
            cut = at;
    }
    const QStringList pieces = version.left(cut).split(QLatin1Char('.'));
    std::array<qint64, 3> numbers{0, 0, 0};
    for (qsizetype i = 0; i < qsizetype(numbers.size()) && i < pieces.size(); ++i) {
        const QString piece = pieces[i].trimmed();
        // Only plain digits pass, so every number is non-negative, as the subtraction in
        // compareSemver needs. "1.x.3" gives {1, 0, 3}, and a piece too long for qint64 fails
        // parsing and also counts as 0.
        bool digitsOnly = !piece.isEmpty();
        for (const QChar c : piece)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qint64 value = digitsOnly ? piece.toLongLong(&ok) : 0;
        numbers[i] = ok ? value : 0;
    }
    return numbers;
}

} // namespace

QString updateSeverityName(UpdateSeverity severity)
{
    switch (severity) {
    case UpdateSeverity::none: return QStringLiteral("UpdateSeverity.none");
    case UpdateSeverity::soft: return QStringLiteral("UpdateSeverity.soft");
    case UpdateSeverity::force: return QStringLiteral("UpdateSeverity.force");
    }
    // Reached only for a value outside the three enumerators.
    return QStringLiteral("UpdateSeverity.none");
}

qint64 compareSemver(const QString &a, const QString &b)
{
    const std::array<qint64, 3> left = versionNumbers(a);
    const std::array<qint64, 3> right = versionNumbers(b);
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i])
            return left[i] - right[i]; // both are non-negative, so this cannot overflow
    }
    return 0;
}

AppVersionInfo AppVersionInfo::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) { return JsonRead::text(json.value(QLatin1String(key))); };
    AppVersionInfo info;
    info.platform = text("platform");
    info.latest = text("latest");
    info.minSupported = text("min_supported");
    info.url = text("url").trimmed();
    info.notes = text("notes").trimmed();
    return info;
}

std::optional<QUrl> AppVersionInfo::downloadUri() const
{
    const QUrl parsed(url, QUrl::StrictMode);
    // Anything that is not https, or has no host, or carries a user or password part, gives
    // nothing.
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty()
        || !parsed.userInfo().isEmpty())
        return std::nullopt;
    return parsed;
}

UpdateSeverity AppVersionInfo::severityFor(const QString &current) const
{
    // The minimum is checked first, so a build below both gets force. An empty minSupported reads
    // as 0.0.0, which no version is below, so it never forces.
    if (compareSemver(current, minSupported) < 0)
        return UpdateSeverity::force;
    if (compareSemver(current, latest) < 0)
        return UpdateSeverity::soft;
    return UpdateSeverity::none;
}
