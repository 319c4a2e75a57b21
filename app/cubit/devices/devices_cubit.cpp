/*
 * Drives the devices page: load asks the auth service for the sessions and emits loading, then
 * success with the sorted list or failure with a message, while revoke marks one session as being
 * revoked, asks the service to revoke it and reloads on success. Two counters keep stale answers
 * out: reset bumps the generation so every answer from before it is dropped, and each load bumps
 * the sequence so only the newest load's answer is applied. The QVariant accessors turn the
 * state's device queries into maps QML can read.
 */
#include "cubit/devices/devices_cubit.h"

#include "api_exception.h"
#include "auth_service.h"


#include <algorithm>

DevicesCubit::DevicesCubit(AuthService &auth, QObject *parent)
    : Cubit<DevicesState>(DevicesState{}, parent), m_auth(auth)
{
}

QCoro::Task<> DevicesCubit::load()
{
    if (isClosed())
        co_return;
    const int generation = m_generation;
    // Taking the sequence before the await lets a later load or a reset overtake this one: with
    // loads 1 and 2 in flight, answer 1 arriving later finds the sequence at 2 and is dropped.
    const int sequence = ++m_loadSequence;
    emit(state().copyWith({.status = LoadStatus::loading, .clearError = true}));
    // Checked after the await, since the cubit may have closed, been reset or started another load
    // meanwhile.
    const auto answerIsCurrent = [&] { return _current(generation) && m_loadSequence == sequence; };
    try {
        QList<SessionModel> sessions = co_await m_auth.sessions();
        if (answerIsCurrent())
            emit(state().copyWith({.status = LoadStatus::success, .sessions = DevicesState::sorted(std::move(sessions))}));
    } catch (const ApiException &error) {
        if (answerIsCurrent())
            emit(state().copyWith({.status = LoadStatus::failure, .error = error.message}));
    } catch (...) {
        if (answerIsCurrent())
            emit(state().copyWith({.status = LoadStatus::failure, .error = tr("Failed to load devices.")}));
    }
}

QCoro::Task<bool> DevicesCubit::revoke(QString id)
{
    // One revocation at a time: while revokingId is set, another call returns false without
    // touching the state.
    if (isClosed() || state().revokingId)
        co_return false;
    const int generation = m_generation;
    emit(state().copyWith({.revokingId = id, .clearError = true}));
    std::optional<QString> failure;
    try {
        co_await m_auth.revokeSession(id);
    } catch (const ApiException &error) {
        failure = error.message;
    } catch (...) {
        failure = tr("Failed to remove device.");
    }
    // A reset during the request drops the outcome; reset's empty state already has no revokingId.
    if (!_current(generation))
        co_return false;
    if (failure) {
        emit(state().copyWith({.error = failure, .clearRevoking = true}));
        co_return false;
    }
    emit(state().copyWith({.clearRevoking = true}));
    // Runs after revokingId is cleared; a failed reload still leaves this call returning true.
    co_await load();
    co_return true;
}

void DevicesCubit::reset()
{
    // Bumping both counters makes every load and revoke still awaiting the service drop its
    // answer.
    ++m_generation;
    ++m_loadSequence;
    if (!isClosed())
        emit(DevicesState{});
}

QVariantList DevicesCubit::listedDevices(const QString &currentDeviceId) const
{
    QVariantList devices;
    for (const SessionModel &session : state().listedDevices(currentDeviceId)) {
        devices.append(QVariantMap{
            {QStringLiteral("id"), session.id},
            {QStringLiteral("deviceId"), session.deviceId},
            {QStringLiteral("deviceName"), session.deviceName},
            {QStringLiteral("platform"), session.platform},
            // Invalid (shown as nothing) when the service gave no time.
            {QStringLiteral("lastUsedAt"), session.lastUsedAt.value_or(QDateTime())},
            {QStringLiteral("current"), !session.deviceId.isEmpty() && session.deviceId == currentDeviceId},
            {QStringLiteral("removable"), state().canRemoveDevice(session, currentDeviceId)},
        });
    }
    return devices;
}

bool DevicesCubit::canRemoveDevice(const QString &sessionId, const QString &currentDeviceId) const
{
    const QList<SessionModel> &sessions = state().sessions;
    const auto session = std::find_if(sessions.cbegin(), sessions.cend(),
                                      [&](const SessionModel &s) { return s.id == sessionId; });
    // An id not among the loaded sessions is never removable.
    return session != sessions.cend() && state().canRemoveDevice(*session, currentDeviceId);
}

QVariantMap DevicesCubit::newestOtherDevice(const QString &currentDeviceId) const
{
    const auto newest = state().newestOtherDevice(currentDeviceId);
    if (!newest)
        return {};
    // newestOtherDevice skips sessions without createdAt, so it is set here.
    return {{QStringLiteral("deviceId"), newest->deviceId},
            {QStringLiteral("deviceName"), newest->deviceName},
            {QStringLiteral("createdAt"), *newest->createdAt}};
}
