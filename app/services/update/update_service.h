#pragma once

#include "app_version_info.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ApiService;
class PreferencesStore;

// The outcome of one version check, as the prompts and the installer update read it.
struct UpdateCheckResult
{
    Q_GADGET
    Q_PROPERTY(bool isForce READ isForce CONSTANT)
    Q_PROPERTY(bool hasUpdate READ hasUpdate CONSTANT)
    Q_PROPERTY(bool canInstall READ canInstall CONSTANT)
    Q_PROPERTY(QString latest READ latest CONSTANT)
    Q_PROPERTY(QString currentVersion MEMBER currentVersion CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)

public:
    UpdateSeverity severity = UpdateSeverity::none;
    AppVersionInfo info;
    QString currentVersion; // without the build number

    bool isForce() const { return severity == UpdateSeverity::force; }
    bool hasUpdate() const { return severity != UpdateSeverity::none; }
    // An update with an address to download from (which the installer update may still refuse).
    bool canInstall() const { return hasUpdate() && info.downloadUri().has_value(); }
    QString latest() const { return info.latest; }
    QString notes() const { return info.notes; }

    bool operator==(const UpdateCheckResult &) const = default;
};
Q_DECLARE_METATYPE(UpdateCheckResult)

// Asks the service for the release record of this platform, classifies it against the running
// build, and remembers for a day that the user put off an optional update. Holds no state of its
// own beyond the two preference keys.
class UpdateService
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char *kSnoozedVersionKey = "update_snoozed_version";
    static constexpr const char *kSnoozedAtKey = "update_snoozed_at";
    static constexpr qint64 kSnoozeMs = 24LL * 60 * 60 * 1000;

    // `packageVersion` is the running build's product version ("1.0.11+11"); `platform` the
    // record to ask for; `now` the local clock.
    UpdateService(ApiService &api, PreferencesStore &preferences, QString packageVersion,
                  QString platform, Clock now = &QDateTime::currentDateTime);

    // The version without its build number: the part before the first "+".
    static QString versionWithoutBuild(const QString &packageVersion);

    // Never fails: any error, or a record without latest or minimum version, yields nothing.
    QCoro::Task<std::optional<UpdateCheckResult>> check();
    // Stores the version, then the local time of the put-off.
    QCoro::Task<> snooze(QString version);
    // Put off less than 24 hours ago for exactly this version (a time in the future counts too).
    bool isSnoozed(const QString &version) const;

private:
    ApiService &m_api;
    PreferencesStore &m_preferences;
    QString m_packageVersion;
    QString m_platform;
    Clock m_now;
};
