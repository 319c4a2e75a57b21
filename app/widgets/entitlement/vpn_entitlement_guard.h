#pragma once

#include <QObject>

#include <functional>

class EntitlementCubit;
class VpnCubit;

// Drops a live connection as soon as the entitlement says the account is blocked from the VPN.
// It acts on the change to blocked only; since every load passes through a loading state (never
// blocked), each load that ends blocked acts again. It has no appearance of its own: the root
// keeps one for the life of the application.
class VpnEntitlementGuard : public QObject
{
    Q_OBJECT
public:
    // The VPN container is looked up only when there is something to drop, so the guard does not
    // bring it to life early.
    VpnEntitlementGuard(EntitlementCubit &entitlement, std::function<VpnCubit *()> vpn,
                        QObject *parent = nullptr);
    ~VpnEntitlementGuard() override;

private:
    EntitlementCubit &m_entitlement;
    std::function<VpnCubit *()> m_vpn;
    int m_subscription = 0;
};
