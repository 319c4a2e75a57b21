/*
 * Subscribes to entitlement changes on construction and unsubscribes on destruction, so the
 * listener never outlives the guard. On a change into blocked, it disconnects an active VPN.
 */
#include "vpn_entitlement_guard.h"

#include "cubit/entitlement/entitlement_cubit.h"
#include "cubit/vpn/vpn_cubit.h"

VpnEntitlementGuard::VpnEntitlementGuard(EntitlementCubit &entitlement, std::function<VpnCubit *()> vpn,
                                         QObject *parent)
    : QObject(parent), m_entitlement(entitlement), m_vpn(std::move(vpn))
{
    m_subscription = m_entitlement.listen([this](const EntitlementState &previous, const EntitlementState &current) {
        // Only a change from not blocked to blocked gets past here. Staying blocked, or becoming
        // unblocked, returns before the VPN container is looked up.
        if (previous.isBlockedFromVpn() || !current.isBlockedFromVpn())
            return;
        VpnCubit *vpn = m_vpn();
        if (vpn && vpn->state().isActive())
            vpn->disconnect();
    });
}

VpnEntitlementGuard::~VpnEntitlementGuard()
{
    m_entitlement.unlisten(m_subscription);
}
