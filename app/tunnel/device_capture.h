#pragma once

#include "tunnel/netd_client.h"
#include "tunnel/whole_device_config.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>

#include <QCoroTask>

// The whole device through one tunnel run: prepares the core's configuration for capture, then
// asks tovra-netd to capture and to hold the kill switch. One object per tunnel; it remembers the
// server addresses and ports of the run being prepared.
class DeviceCapture
{
public:
    struct Settings
    {
        // TOVRA_DNS_RESOLVER when set, else the default.
        QString resolver = resolverFromEnvironment();
        quint32 mark = WholeDeviceSettings::kDefaultMark;
    };

    static QString resolverFromEnvironment();

    explicit DeviceCapture(Settings settings, QString netdSocket = NetdClient::socketPathFromEnvironment());

    // The resolver every DNS query goes to, through the tunnel (an IP address).
    void setResolver(QString resolver) { m_settings.resolver = std::move(resolver); }

    // Whether the helper is installed.
    bool available() const { return m_netd.isInstalled(); }

    // The configuration with the whole-device inbounds; server names are resolved here and pinned
    // (see pinServerAddress). Throws TunnelError when a server name does not resolve.
    QCoro::Task<QJsonObject> prepare(QJsonObject config);

    // Each throws TunnelError when the helper refuses or cannot be reached.
    QCoro::Task<void> engage();
    QCoro::Task<void> holdKillSwitch();
    QCoro::Task<void> release();
    QCoro::Task<void> liftKillSwitch();

    // The loopback port of the transparent inbound while a run is prepared (for tests and support).
    quint16 redirectPort() const { return m_redirectPort; }
    quint16 dnsPort() const { return m_dnsPort; }
    const QList<QHostAddress> &servers() const { return m_servers; }

private:
    Settings m_settings;
    NetdClient m_netd;
    QList<QHostAddress> m_servers;
    quint16 m_redirectPort = 0;
    quint16 m_dnsPort = 0;
};
