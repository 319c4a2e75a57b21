/*
 * Orders fallback servers for a dead one and steps through them as a cycle that begins at the
 * origin.
 */
#include "cubit/vpn/failover_order.h"

QList<VpnServer> failoverCandidates(const VpnServer &from, const QList<VpnServer> &catalogue,
                                    const ServerRanking &rank)
{
    QList<VpnServer> sameLocation;
    QList<VpnServer> others;
    for (const VpnServer &server : catalogue) {
        // Placeholders and the failed server itself, matched by id text, are never candidates.
        if (server.isPlaceholder() || server.idText() == from.idText())
            continue;
        const bool near = server.countryCode() == from.countryCode() && server.location() == from.location();
        (near ? sameLocation : others).append(server);
    }
    if (rank) {
        sameLocation = rank(sameLocation);
        others = rank(others);
    }
    return sameLocation + others;
}

std::optional<VpnServer> nextFailoverServer(const VpnServer &origin, const VpnServer &current,
                                            const QList<VpnServer> &catalogue, const ServerRanking &rank)
{
    QList<VpnServer> round{origin};
    round += failoverCandidates(origin, catalogue, rank);
    // With no candidate the round holds only the origin, so there is nowhere to go.
    if (round.size() < 2)
        return std::nullopt;
    qsizetype at = 0;
    for (qsizetype i = 0; i < round.size(); ++i) {
        if (round.at(i).idText() == current.idText()) {
            at = i;
            break;
        }
    }
    // For a round [A, B, C]: current B gives C, current C wraps to A, and a current not in the
    // round counts as A, giving B.
    return round.at((at + 1) % round.size());
}
