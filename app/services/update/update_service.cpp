/*
 * Checks the running version against the release the service publishes for this platform, and
 * keeps a snooze for one version in preferences. check turns every failure into no result. snooze
 * writes the version and then the moment. isSnoozed reads both back and measures the time since
 * then with the injected clock.
 */
#include "update_service.h"

#include "api_service.h"
#include "core/preferences_store.h"

namespace {

// Local date and time without a zone, with microseconds: 2026-03-01T14:05:09.123000.
QString isoLocal(const QDateTime &moment)
{
    // zzz gives only milliseconds, so three zeros pad it to microseconds: 14:05:09.123 becomes
    // 14:05:09.123000.
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000");
}

} // namespace

UpdateService::UpdateService(ApiService &api, PreferencesStore &preferences, QString packageVersion,
                             QString platform, Clock now)
    : m_api(api),
      m_preferences(preferences),
      m_packageVersion(std::move(packageVersion)),
      m_platform(std::move(platform)),
      m_now(std::move(now))
{
}

QString UpdateService::versionWithoutBuild(const QString &packageVersion)
{
    // Example: "1.4.0+build7" gives "1.4.0". A version without '+' comes back whole.
    return packageVersion.section(QLatin1Char('+'), 0, 0);
}

QCoro::Task<std::optional<UpdateCheckResult>> UpdateService::check()
{
    try {
        const QString current = versionWithoutBuild(m_packageVersion);
        const AppVersionInfo info = co_await m_api.getAppVersion(m_platform);
        // A record missing either version cannot be compared, so it is treated like a failed
        // check.
        if (info.latest.isEmpty() || info.minSupported.isEmpty())
            co_return std::nullopt;
        co_return UpdateCheckResult{info.severityFor(current), info, current};
    } catch (...) {
        // Nothing is shown, logged or retried: the next start checks again.
    }
    co_return std::nullopt;
}

QCoro::Task<> UpdateService::snooze(QString version)
{
    co_await m_preferences.setString(QString::fromLatin1(kSnoozedVersionKey), version);
    co_await m_preferences.setString(QString::fromLatin1(kSnoozedAtKey), isoLocal(m_now()));
}

bool UpdateService::isSnoozed(const QString &version) const
{
    // Only the exact version that was snoozed counts. A newer release is shown again right away.
    if (m_preferences.getString(QString::fromLatin1(kSnoozedVersionKey)) != version)
        return false;
    const QString storedAt = m_preferences.getString(QString::fromLatin1(kSnoozedAtKey)).value_or(QString());
    const QDateTime at = QDateTime::fromString(storedAt, Qt::ISODateWithMs);
    // A missing or unparseable moment counts as not snoozed.
    if (!at.isValid())
        return false;
    // The snooze lasts kSnoozeMs from the stored moment. If the clock has moved back, the
    // difference is negative and the snooze still holds.
    return at.msecsTo(m_now()) < kSnoozeMs;
}
