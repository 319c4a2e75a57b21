#pragma once

#include "server_model.h"

#include <QList>

// The servers to try, best first, when `from` stays dead: the others of its location, then the
// rest of the catalogue. Ranking by measured delay belongs here once delays are known.
QList<VpnServer> failoverCandidates(const VpnServer &from, const QList<VpnServer> &catalogue);

// The server after `current` in the round that starts at `origin` and goes through its
// candidates; nothing when the round has no other server.
std::optional<VpnServer> nextFailoverServer(const VpnServer &origin, const VpnServer &current,
                                            const QList<VpnServer> &catalogue);
