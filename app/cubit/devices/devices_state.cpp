/*
 * Derives the devices page's views from the loaded session list. copyWith applies a Changes patch,
 * with the clear flags winning over new values; active and vpnDevices filter the list, and
 * loggedInDevices also drops revoked and expired sessions and keeps one session per device key.
 * canRemoveDevice, listedDevices and newestOtherDevice all start from loggedInDevices, so they
 * share its one-per-device view. When the list comes from sorted, the session kept per device is
 * its most recently seen active one.
 */
#include "cubit/devices/devices_state.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

std::optional<QDateTime> lastSeen(const SessionModel &session)
{
    // A never-used session falls back to its creation time; with neither date the result is empty.
    return session.lastUsedAt ? session.lastUsedAt : session.createdAt;
}

QString deviceKey(const SessionModel &session)
{
    // A session without a device id is keyed by its own id, so each such session counts as a
    // device of its own.
    return session.deviceId.isEmpty() ? QStringLiteral("session:") + session.id : session.deviceId;
}

} // namespace

DevicesState DevicesState::copyWith(const Changes &c) const
{
    DevicesState next = *this;
    if (c.status)
        next.status = *c.status;
    if (c.sessions)
        next.sessions = *c.sessions;
    // Clearing wins: clearRevoking together with a revokingId still clears it.
    if (c.clearRevoking)
        next.revokingId.reset();
    else if (c.revokingId)
        next.revokingId = c.revokingId;
    if (c.clearError)
        next.error.reset();
    else if (c.error)
        next.error = c.error;
    return next;
}

QList<SessionModel> DevicesState::active() const
{
    QList<SessionModel> result;
    std::copy_if(sessions.cbegin(), sessions.cend(), std::back_inserter(result),
                 [](const SessionModel &session) { return session.active; });
    return result;
}

QList<SessionModel> DevicesState::vpnDevices() const
{
    QList<SessionModel> result;
    std::copy_if(sessions.cbegin(), sessions.cend(), std::back_inserter(result),
                 [](const SessionModel &session) { return session.active && session.vpnEnabled; });
    return result;
}

int DevicesState::vpnSlotsUsed() const
{
    QSet<QString> devices;
    // Sessions with an empty device id all insert the empty string, so together they take one
    // slot.
    for (const SessionModel &session : vpnDevices())
        devices.insert(session.deviceId);
    return int(devices.size());
}

QList<SessionModel> DevicesState::loggedInDevices(const QDateTime &now) const
{
    QList<SessionModel> result;
    QSet<QString> seen;
    for (const SessionModel &session : active()) {
        // An expiry equal to now counts as expired.
        if (session.revokedAt || (session.expiresAt && *session.expiresAt <= now))
            continue;
        const QString key = deviceKey(session);
        // Only the first session met per key is kept.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(session);
    }
    return result;
}

bool DevicesState::canRemoveDevice(const SessionModel &session,
                                   const std::optional<QString> &currentDeviceId,
                                   const QDateTime &now) const
{
    // Without a known current device nothing is removable; neither is a session without a device
    // id nor one of the current device.
    if (!currentDeviceId || currentDeviceId->isEmpty() || session.deviceId.isEmpty()
        || session.deviceId == *currentDeviceId)
        return false;
    const QList<SessionModel> devices = loggedInDevices(now);
    // The session must be the one loggedInDevices kept for its device, so an older duplicate, a
    // revoked or an expired session is refused.
    return std::any_of(devices.cbegin(), devices.cend(), [&](const SessionModel &listed) {
        return listed.id == session.id && listed.deviceId == session.deviceId;
    });
}

QList<SessionModel> DevicesState::listedDevices(const QString &currentDeviceId, const QDateTime &now) const
{
    QList<SessionModel> devices = loggedInDevices(now);
    // When currentDeviceId is empty, the sessions without a device id are the ones moved to the
    // front.
    std::stable_partition(devices.begin(), devices.end(), [&](const SessionModel &session) {
        return session.deviceId == currentDeviceId;
    });
    return devices;
}

std::optional<SessionModel> DevicesState::newestOtherDevice(const QString &currentDeviceId,
                                                            const QDateTime &now) const
{
    std::optional<SessionModel> newest;
    for (const SessionModel &session : loggedInDevices(now)) {
        // Sessions without a creation date are skipped; an empty current id excludes nothing.
        if (!session.createdAt || (!currentDeviceId.isEmpty() && session.deviceId == currentDeviceId))
            continue;
        // The strict comparison keeps the earlier one in list order when creation times are equal.
        if (!newest || *session.createdAt > *newest->createdAt)
            newest = session;
    }
    return newest;
}

QList<SessionModel> DevicesState::sorted(QList<SessionModel> sessions)
{
    // Sessions without a date have no place relative to dated ones; putting them after the dated
    // ones keeps the order a strict weak one.
    std::stable_sort(sessions.begin(), sessions.end(), [](const SessionModel &a, const SessionModel &b) {
        if (a.active != b.active)
            return a.active;
        const auto seenA = lastSeen(a);
        const auto seenB = lastSeen(b);
        if (seenA.has_value() != seenB.has_value())
            return seenA.has_value();
        // Both dated: the later one first, e.g. last seen 10:00 goes before 09:00.
        return seenA && *seenA > *seenB;
    });
    return sessions;
}
