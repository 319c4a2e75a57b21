/*
 * Turns a core configuration into a whole-device run and drives the helper through it. prepare
 * resolves every server name, pins names to one address in the configuration, gathers each
 * resolved address with its port and protocol into a list without duplicates, and picks two
 * distinct free loopback ports for the redirect and DNS inbounds. That state then feeds inbounds,
 * engage and holdKillSwitch, so prepare must finish before they are used. release and
 * liftKillSwitch only forward to the helper client.
 */
#include "tunnel/device_capture.h"

#include "tunnel/tunnel_core.h"
#include "tunnel/tunnel_plugin.h"

#include <QHostInfo>
#include <QUdpSocket>

#include <QCoroSignal>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

// Resolves a server name; the answer comes through a signal of a receiver made for it.
class Lookup : public QObject
{
    Q_OBJECT
public:
    QHostInfo info;
    void start(const QString &name)
    {
        // The callback stores the answer before emitting done, so the coroutine awaiting done
        // finds it in info.
        QHostInfo::lookupHost(name, this, [this](const QHostInfo &answer) {
            info = answer;
            Q_EMIT done();
        });
    }
Q_SIGNALS:
    void done();
};

QCoro::Task<QList<QHostAddress>> resolve(QString host)
{
    // An address literal needs no lookup and comes back as the only entry.
    if (const QHostAddress literal(host); !literal.isNull())
        co_return QList<QHostAddress>{literal};
    // Released with deleteLater: the coroutine resumes inside its signal.
    const QScopedPointer<Lookup, QScopedPointerDeleteLater> lookup(new Lookup);
    lookup->start(host);
    // Waits at most 15 seconds; after a timeout info is still default-constructed, its address
    // list is empty, and the check below throws.
    co_await qCoro(lookup.data(), &Lookup::done, std::chrono::seconds(15));
    const QList<QHostAddress> addresses = lookup->info.addresses();
    if (addresses.isEmpty())
        throw TunnelError(u"Cannot resolve the server %1: %2"_s.arg(host, lookup->info.errorString()).toStdString());
    co_return addresses;
}

// Marking a socket takes CAP_NET_ADMIN; a core without it would fail every connection it makes
// with a mark. The helper lets the servers' addresses pass as well, so unmarked cores still work.
bool canMarkSockets(quint32 mark)
{
    // A throwaway UDP socket bound to loopback gives a real descriptor to try SO_MARK on; if it
    // cannot bind, marking counts as unavailable.
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return false;
    const int value = int(mark);
    // setsockopt returns 0 only when this process may set the mark; the socket closes when it
    // leaves scope.
    return ::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_MARK, &value, sizeof value) == 0;
}

} // namespace

QString DeviceCapture::resolverFromEnvironment()
{
    const QString configured = qEnvironmentVariable("TOVRA_DNS_RESOLVER");
    return configured.isEmpty() ? QString::fromLatin1(WholeDeviceSettings::kDefaultResolver) : configured;
}

DeviceCapture::DeviceCapture(Settings settings, QString netdSocket)
    : m_settings(std::move(settings)), m_netd(std::move(netdSocket), m_settings.helperTimeout)
{
}

QCoro::Task<QJsonObject> DeviceCapture::prepare(QJsonObject config)
{
    m_servers.clear();
    for (const ServerEndpoint &server : serverEndpoints(config)) {
        // Throws before anything is resolved for this server, so a half-built server list is never
        // used.
        if (server.port == 0)
            throw TunnelError(u"The server %1 has no valid port"_s.arg(server.host).toStdString());
        const QList<QHostAddress> addresses = co_await resolve(server.host);
        // Only names are pinned; a server given as an address already names itself.
        if (QHostAddress(server.host).isNull()) {
            // IPv4 first: a machine with a name's IPv6 address need not have IPv6 connectivity.
            const auto v4 = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress &address) {
                return address.protocol() == QAbstractSocket::IPv4Protocol;
            });
            pinServerAddress(config, server.host, v4 != addresses.end() ? *v4 : addresses.first());
        }
        const auto protocol = server.udp ? NetdServer::Protocol::Udp : NetdServer::Protocol::Tcp;
        // All resolved addresses, not just the pinned one, go to the helper; servers sharing a
        // host and port are listed once.
        for (const QHostAddress &address : addresses) {
            const NetdServer endpoint{address, server.port, protocol};
            if (!m_servers.contains(endpoint))
                m_servers.append(endpoint);
        }
    }
    const bool ipv6 = hasIPv6Loopback();
    m_ipv6 = ipv6;
    m_redirectPort = freeLoopbackPort(ipv6);
    // Both ports come from the same family; the loop repeats until the DNS port differs from the
    // redirect port, because the two inbounds cannot share one.
    do {
        m_dnsPort = freeLoopbackPort(ipv6);
    } while (m_dnsPort == m_redirectPort);
    WholeDeviceSettings whole;
    whole.ipv6 = ipv6;
    whole.redirectPort = m_redirectPort;
    whole.dnsPort = m_dnsPort;
    whole.resolver = m_settings.resolver;
    // When the mark cannot be set here, 0 goes into the core's configuration, while engage and
    // holdKillSwitch still send the configured mark to the helper.
    whole.mark = canMarkSockets(m_settings.mark) ? m_settings.mark : 0;
    co_return wholeDeviceConfig(config, whole);
}

QList<LoopbackInbound> DeviceCapture::inbounds() const
{
    // Both ports are 0 until prepare has run.
    QList<LoopbackInbound> inbounds{{QHostAddress::LocalHost, m_redirectPort}, {QHostAddress::LocalHost, m_dnsPort}};
    if (m_ipv6)
        inbounds.append({QHostAddress::LocalHostIPv6, m_dnsPort});
    return inbounds;
}

QCoro::Task<NetdState> DeviceCapture::engage()
{
    // Uses the ports and server list of the last prepare.
    co_return co_await m_netd.captureOn(m_redirectPort, m_dnsPort, m_settings.mark, m_servers);
}

QCoro::Task<NetdState> DeviceCapture::holdKillSwitch()
{
    co_return co_await m_netd.killSwitchOn(m_settings.mark, m_servers);
}

QCoro::Task<NetdState> DeviceCapture::release()
{
    co_return co_await m_netd.captureOff();
}

QCoro::Task<NetdState> DeviceCapture::liftKillSwitch()
{
    co_return co_await m_netd.killSwitchOff();
}

#include "device_capture.moc"
