#pragma once

#include "tunnel/netd_client.h"
#include "tunnel/tunnel_core.h"
#include "tunnel/whole_device_config.h"

#include <QJsonObject>
#include <QList>

#include <QCoroTask>

#include <chrono>

// The whole device through one tunnel run: prepares the core's configuration for capture, then
// asks tovra-netd to capture and to hold the kill switch. One object per tunnel; it remembers the
// servers and ports of the run being prepared.
class DeviceCapture
{
public:
    struct Settings
    {
        // TOVRA_DNS_RESOLVER when set, else the default.
        QString resolver = resolverFromEnvironment();
        quint32 mark = WholeDeviceSettings::kDefaultMark;
        std::chrono::milliseconds helperTimeout{5'000}; // for each answer of the helper
    };

    static QString resolverFromEnvironment();

    explicit DeviceCapture(Settings settings, QString netdSocket = NetdClient::socketPathFromEnvironment());

    // The resolver every DNS query goes to, through the tunnel (an IP address).
    void setResolver(QString resolver) { m_settings.resolver = std::move(resolver); }

    // Whether the helper is installed.
    bool available() const { return m_netd.isInstalled(); }
    // The connection to the helper, for what it reports.
    NetdClient &helper() { return m_netd; }

    // The configuration with the whole-device inbounds; server names are resolved here and pinned
    // (see pinServerAddress). Throws TunnelError when a server name does not resolve or a server
    // has no valid port.
    QCoro::Task<QJsonObject> prepare(QJsonObject config);

    // Each returns what the helper holds afterwards; throws TunnelError when the helper refuses or
    // cannot be reached.
    QCoro::Task<NetdState> engage();
    QCoro::Task<NetdState> holdKillSwitch();
    QCoro::Task<NetdState> release();
    QCoro::Task<NetdState> liftKillSwitch();

    // Where the capture sends the machine's traffic: the core's inbounds of the run being prepared,
    // which must accept before the capture is engaged.
    QList<LoopbackInbound> inbounds() const;

    // The loopback port of the transparent inbound while a run is prepared (for tests and support).
    quint16 redirectPort() const { return m_redirectPort; }
    quint16 dnsPort() const { return m_dnsPort; }
    const QList<NetdServer> &servers() const { return m_servers; }

private:
    Settings m_settings;
    NetdClient m_netd;
    QList<NetdServer> m_servers;
    quint16 m_redirectPort = 0;
    quint16 m_dnsPort = 0;
    bool m_ipv6 = false; // the DNS inbound also listens on ::1
};
