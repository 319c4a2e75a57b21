#pragma once

#include "core/cubit.h"
#include "cubit/entitlement/entitlement_state.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

class AuthService;

// Holds what the service says the account may use. A failed load keeps the last known
// entitlement and records the message.
class EntitlementCubit : public Cubit<EntitlementState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus status READ status NOTIFY stateChanged)
    // What the plan details page shows: false, 0 or empty while no entitlement is loaded.
    Q_PROPERTY(bool hasEntitlement READ hasEntitlement NOTIFY stateChanged)
    Q_PROPERTY(bool hasActiveSubscription READ hasActiveSubscription NOTIFY stateChanged)
    Q_PROPERTY(bool hasActiveAddon READ hasActiveAddon NOTIFY stateChanged)
    Q_PROPERTY(int remainingDays READ remainingDays NOTIFY stateChanged)
    Q_PROPERTY(QString expiresOnText READ expiresOnText NOTIFY stateChanged)
    Q_PROPERTY(bool isBlockedFromVpn READ isBlockedFromVpn NOTIFY stateChanged)
    Q_PROPERTY(PlanBadgeStatusNs::PlanBadgeStatus planBadge READ planBadge NOTIFY stateChanged)
    Q_PROPERTY(QString planLabel READ planLabel NOTIFY stateChanged)
    Q_PROPERTY(bool isExpiringSoon READ isExpiringSoon NOTIFY stateChanged)
    Q_PROPERTY(QString expiryDateText READ expiryDateText NOTIFY stateChanged)
    Q_PROPERTY(bool neverHadPlan READ neverHadPlan NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(int vpnDeviceLimit READ vpnDeviceLimit NOTIFY stateChanged)

public:
    explicit EntitlementCubit(AuthService &auth, QObject *parent = nullptr);

    LoadStatus status() const { return state().status; }
    bool hasEntitlement() const { return state().entitlement.has_value(); }
    bool hasActiveSubscription() const { return hasEntitlement() && state().entitlement->hasActiveSubscription; }
    bool hasActiveAddon() const { return hasEntitlement() && state().entitlement->hasActiveAddon; }
    int remainingDays() const { return hasEntitlement() ? state().entitlement->remainingDays : 0; }
    // The running plan's end as yyyy.MM.dd; empty when the service gave none.
    QString expiresOnText() const;
    bool isBlockedFromVpn() const { return state().isBlockedFromVpn(); }
    PlanBadgeStatus planBadge() const { return state().planBadge(); }
    QString planLabel() const;
    bool isExpiringSoon() const { return state().isExpiringSoon(); }
    // The account's plan end as yyyy.MM.dd: the running plan's end, else the end of the one that
    // lapsed; empty when the account never had a plan.
    QString expiryDateText() const;
    // Loaded, and the account has neither a running plan nor one that ended: nothing expired.
    bool neverHadPlan() const;
    QString error() const { return state().error.value_or(QString()); }
    // 0 while no entitlement is loaded.
    int vpnDeviceLimit() const { return state().entitlement ? state().entitlement->vpnDeviceLimit : 0; }

    QCoro::Task<> load();
    void reset();

    // For QML, which cannot await.
    Q_INVOKABLE void requestLoad() { load(); }

private:
    AuthService &m_auth;
};
