#pragma once

#include "netd_protocol.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What tovra-netd enforces: the capture (redirecting the machine's TCP and DNS to the core) and
// the kill switch (nothing leaves except to the tunnel's server or from the core). Either lets
// the core's marked sockets pass, and the tunnel's own connections to its servers (their port and
// protocol only).
struct NetdPolicy
{
    struct Capture
    {
        quint16 redirectPort = 0;
        quint16 dnsPort = 0;
        quint32 mark = 0;
        QList<NetdServer> servers;
        bool operator==(const Capture &) const = default;
    };
    struct KillSwitch
    {
        quint32 mark = 0;
        QList<NetdServer> servers;
        bool operator==(const KillSwitch &) const = default;
    };

    std::optional<Capture> capture;
    std::optional<KillSwitch> killSwitch;

    bool isEmpty() const { return !capture && !killSwitch; }
    bool operator==(const NetdPolicy &) const = default;
};

// The name of the one table the helper owns; it touches nothing else.
inline constexpr const char *kNetdTable = "inet tovra";

// An nftables script (for `nft -f`) that replaces the helper's table by one enforcing `policy`, in
// one transaction; an empty policy removes the table. Built from numbers and parsed addresses only.
QByteArray netdRuleset(const NetdPolicy &policy);
