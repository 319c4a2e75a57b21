#pragma once

#include "core/serial_queue.h"
#include "tunnel/connection_keeper.h"
#include "tunnel/tunnel_plugin.h"

// The keeper's actions straight on a tunnel plugin, for one server given once (a share link has
// no service to ask for a fresh profile): what the command-line tool runs. Plugin calls go through
// one queue, as the plugin requires.
class PluginKeeperActions : public KeeperActions
{
public:
    PluginKeeperActions(TunnelPlugin &plugin, TunnelStartOptions options, QString probeUrl);

    QCoro::Task<int> probe() override;
    void cancelProbes() override { m_plugin.cancelDelayProbes(); }
    QCoro::Task<void> restart(bool renewProfile) override;
    QCoro::Task<bool> failover() override;

    // The first start and the final stop, in the same queue.
    QCoro::Task<void> start();
    QCoro::Task<void> stop();

protected:
    TunnelPlugin &m_plugin;

private:
    TunnelStartOptions m_options;
    QString m_probeUrl;
    SerialQueue m_queue;
};
