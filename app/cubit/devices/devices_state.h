#pragma once

#include "core/load_status.h"
#include "session_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The account's sessions as the devices page and the profile's slot count read them.
struct DevicesState
{
    LoadStatus status = LoadStatus::initial;
    QList<SessionModel> sessions; // active first, most recently used first
    std::optional<QString> revokingId;
    std::optional<QString> error;

    bool operator==(const DevicesState &) const = default;

    struct Changes
    {
        std::optional<LoadStatus> status;
        std::optional<QList<SessionModel>> sessions;
        std::optional<QString> revokingId;
        std::optional<QString> error;
        bool clearRevoking = false;
        bool clearError = false;
    };
    // Given fields replace the old ones; the revoking id and the error stay unless cleared.
    DevicesState copyWith(const Changes &c) const;

    // The active sessions, in list order.
    QList<SessionModel> active() const;
    // The active sessions that hold a VPN slot.
    QList<SessionModel> vpnDevices() const;
    // Distinct devices among vpnDevices; sessions without a device identifier count as one.
    // Revoked and expired sessions still count while the service calls them active.
    int vpnSlotsUsed() const;
    // The active sessions still signed in, one per device (the first met); a session without a
    // device identifier is a device of its own.
    QList<SessionModel> loggedInDevices(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // Whether the user may sign out that session's device from this one.
    bool canRemoveDevice(const SessionModel &session, const std::optional<QString> &currentDeviceId,
                         const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // loggedInDevices with the current device's sessions first, each group in its order.
    QList<SessionModel> listedDevices(const QString &currentDeviceId,
                                      const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // The signed-in device other than the current one that signed in last, by its session's
    // creation; none when there is no other device with a creation date.
    std::optional<SessionModel> newestOtherDevice(const QString &currentDeviceId,
                                                  const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    // Active first, then the later last use (creation when never used) first; sessions without
    // either date after the dated ones, in their relative order.
    static QList<SessionModel> sorted(QList<SessionModel> sessions);
};
