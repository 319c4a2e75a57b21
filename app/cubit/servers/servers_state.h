#pragma once

#include "core/load_status.h"
#include "server_model.h"

#include <QList>
#include <QString>

#include <optional>

// The server catalogue as the home page and the picker see it.
struct ServersState
{
    LoadStatus status = LoadStatus::initial;
    QList<VpnServer> servers;
    std::optional<QString> error;

    bool operator==(const ServersState &) const = default;

    // The list stays unless a new one is given; the error is always replaced.
    struct Changes
    {
        std::optional<LoadStatus> status;
        std::optional<QList<VpnServer>> servers;
        std::optional<QString> error;
    };

    ServersState copyWith(const Changes &c) const
    {
        return ServersState{c.status.value_or(status), c.servers.value_or(servers), c.error};
    }
};
