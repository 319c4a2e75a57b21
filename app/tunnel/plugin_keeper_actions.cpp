/*
 * Implements the keeper's actions directly on a tunnel plugin. Probe, start and stop each wait for
 * a turn in one serial queue before calling the plugin. Because the turn object lives until the
 * coroutine ends, plugin calls never overlap. Restart is a plain start and takes its turn the same
 * way, and failover always reports false.
 */
#include "tunnel/plugin_keeper_actions.h"

PluginKeeperActions::PluginKeeperActions(TunnelPlugin &plugin, TunnelStartOptions options, QString probeUrl)
    : m_plugin(plugin), m_options(std::move(options)), m_probeUrl(std::move(probeUrl))
{
}

QCoro::Task<int> PluginKeeperActions::probe()
{
    auto turn = co_await m_queue.wait();
    co_return co_await m_plugin.getConnectedServerDelay(m_probeUrl);
}

QCoro::Task<void> PluginKeeperActions::restart(bool renewProfile)
{
    Q_UNUSED(renewProfile); // the link is all there is
    co_await start();
}

QCoro::Task<bool> PluginKeeperActions::failover()
{
    co_return false; // one server only
}

QCoro::Task<void> PluginKeeperActions::start()
{
    auto turn = co_await m_queue.wait();
    co_await m_plugin.startVless(m_options);
}

QCoro::Task<void> PluginKeeperActions::stop()
{
    auto turn = co_await m_queue.wait();
    co_await m_plugin.stopVless();
}
