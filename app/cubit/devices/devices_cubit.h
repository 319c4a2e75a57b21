#pragma once

#include "core/cubit.h"
#include "cubit/devices/devices_state.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AuthService;

// The account's signed-in devices: loads the sessions, signs out another device by revoking its
// session, one revocation at a time. Answers that a newer load or a reset overtook are dropped.
class DevicesCubit : public Cubit<DevicesState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString revokingId READ revokingId NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(int vpnSlotsUsed READ vpnSlotsUsed NOTIFY stateChanged)

public:
    explicit DevicesCubit(AuthService &auth, QObject *parent = nullptr);

    LoadStatus status() const { return state().status; }
    QString revokingId() const { return state().revokingId.value_or(QString()); }
    QString error() const { return state().error.value_or(QString()); }
    int vpnSlotsUsed() const { return state().vpnSlotsUsed(); }

    QCoro::Task<> load();
    // True when the session was revoked and the list reloaded.
    QCoro::Task<bool> revoke(QString id);
    void reset();

    // For QML, which cannot await.
    Q_INVOKABLE void requestLoad() { load(); }
    Q_INVOKABLE QCoro::QmlTask requestRevoke(const QString &id) { return revoke(id); }
    // The devices the page lists, as {id, deviceId, deviceName, platform, lastUsedAt, current,
    // removable}, the current device first.
    Q_INVOKABLE QVariantList listedDevices(const QString &currentDeviceId) const;
    Q_INVOKABLE bool canRemoveDevice(const QString &sessionId, const QString &currentDeviceId) const;
    // {deviceId, deviceName, createdAt} of the other device that signed in last; empty when there is none.
    Q_INVOKABLE QVariantMap newestOtherDevice(const QString &currentDeviceId) const;

private:
    bool _current(int generation) const { return !isClosed() && m_generation == generation; }

    AuthService &m_auth;
    int m_generation = 0;
    int m_loadSequence = 0;
};
