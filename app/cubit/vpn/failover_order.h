#pragma once

#include "server_model.h"

#include <QList>

#include <functional>

// Orders servers best first (by measured delay where there are figures); none keeps their order.
using ServerRanking = std::function<QList<VpnServer>(const QList<VpnServer> &)>;

// The servers to try, best first, when `from` stays dead: the others of its location, then the
// rest of the catalogue, each group in the ranking's order.
QList<VpnServer> failoverCandidates(const VpnServer &from, const QList<VpnServer> &catalogue,
                                    const ServerRanking &rank = {});

// The server after `current` in the round that starts at `origin` and goes through its
// candidates; nothing when the round has no other server.
std::optional<VpnServer> nextFailoverServer(const VpnServer &origin, const VpnServer &current,
                                            const QList<VpnServer> &catalogue,
                                            const ServerRanking &rank = {});
