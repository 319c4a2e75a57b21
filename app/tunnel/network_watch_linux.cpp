// The routing table over rtnetlink and logind's sleep signal over the system bus.
#include "tunnel/network_watch_platform.h"

#include "core/log_categories.h"

#include <QDBusConnection>
#include <QDebug>
#include <QHash>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QtEndian>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The bus name, object path, interface and member of logind's sleep signal. The constructor and
// destructor pass these same four values, so the disconnect matches the connect.
const QString kLogin1Service = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kLogin1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kPrepareForSleep = QStringLiteral("PrepareForSleep");

// A route whose link lost its carrier, or whose next hop is gone, takes nothing anywhere.
constexpr unsigned kUnusable = RTNH_F_LINKDOWN | RTNH_F_DEAD;

// Owns one NETLINK_ROUTE socket. fd() is -1 when creating the socket, binding it or setting its
// receive timeout failed, and callers here check it before use.
class RouteSocket
{
public:
    explicit RouteSocket(unsigned groups)
    {
        // A socket that joins groups is made non-blocking because the event loop reads it. With
        // groups 0 the socket blocks during dumps, bounded by the receive timeout.
        m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | (groups ? SOCK_NONBLOCK : 0), NETLINK_ROUTE);
        if (m_fd < 0)
            return;
        sockaddr_nl local{};
        local.nl_family = AF_NETLINK;
        local.nl_groups = groups;
        // A dump never hangs the watch: the kernel answers at once or not at all.
        const timeval limit{2, 0};
        // Any failure closes the socket and leaves fd() at -1, so a half-configured socket is
        // never used.
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)) != 0
            || ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RouteSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is deleted so that only one object ever closes the descriptor.
    RouteSocket(const RouteSocket &) = delete;
    RouteSocket &operator=(const RouteSocket &) = delete;

    int fd() const { return m_fd; }

    // Asks for every object of one kind and hands each answer to `each`; false when the answer
    // did not come whole.
    template <typename Body>
    bool dump(quint16 type, const std::function<void(const nlmsghdr *)> &each)
    {
        // A netlink header followed by a zeroed Body. With the family left 0 (AF_UNSPEC), the
        // kernel dumps every address family.
        struct
        {
            nlmsghdr header;
            Body body;
        } request{};
        request.header.nlmsg_len = sizeof(request);
        request.header.nlmsg_type = type;
        request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        // Each dump gets a fresh sequence number, starting at 1, and replies are matched against
        // it below.
        request.header.nlmsg_seq = ++m_sequence;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(m_fd, &request, sizeof(request), 0, reinterpret_cast<sockaddr *>(&kernel), sizeof(kernel)) < 0)
            return false;
        alignas(nlmsghdr) char buffer[32768];
        for (;;) {
            // On the blocking query socket this returns -1 with EAGAIN after the two-second
            // timeout, and the check below then fails the dump.
            const ssize_t received = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (received < 0 && errno == EINTR)
                continue;
            if (received <= 0)
                return false;
            int left = int(received);
            // NLMSG_OK stops at a truncated header, so parsing never runs past the received bytes.
            // One answer may span several recv calls.
            for (auto *h = reinterpret_cast<const nlmsghdr *>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
                if (h->nlmsg_seq != m_sequence)
                    continue; // the tail of an earlier dump that timed out
                // Only reaching NLMSG_DONE counts as a whole answer; an error message fails the
                // dump.
                if (h->nlmsg_type == NLMSG_DONE)
                    return true;
                if (h->nlmsg_type == NLMSG_ERROR)
                    return false;
                // The callback gets every message of this dump and filters by type itself.
                each(h);
            }
        }
    }

private:
    int m_fd = -1;
    quint32 m_sequence = 0;
};

// Copies at most sizeof(T) bytes into a zeroed value. For example, a 2-byte payload read as
// quint32 fills two bytes and leaves the other two zero; nothing past the attribute is read.
template <typename T>
T attributeValue(const rtattr *attribute)
{
    T value{};
    std::memcpy(&value, RTA_DATA(attribute), qMin<size_t>(sizeof(T), RTA_PAYLOAD(attribute)));
    return value;
}

// IPv4 needs 4 bytes and IPv6 needs 16. Any other family, or a shorter payload, yields "?".
QString addressText(int family, const void *data, size_t size)
{
    if (family == AF_INET && size >= 4)
        return QHostAddress(qFromBigEndian<quint32>(data)).toString();
    if (family == AF_INET6 && size >= 16)
        return QHostAddress(static_cast<const quint8 *>(data)).toString();
    return QStringLiteral("?");
}

// "via GATEWAY dev NAME" of one next hop; its attributes follow the header.
QString hopText(int family, int oif, const rtattr *attributes, int length, const QHash<int, QString> &links)
{
    QString gateway;
    // Walks only the given run of attributes: a hop's own attributes, or all of a plain route's.
    // This is why RTA_OIF may replace the oif passed in.
    for (const rtattr *a = attributes; RTA_OK(a, length); a = RTA_NEXT(a, length)) {
        if (a->rta_type == RTA_GATEWAY)
            gateway = addressText(family, RTA_DATA(a), RTA_PAYLOAD(a));
        else if (a->rta_type == RTA_VIA && RTA_PAYLOAD(a) >= sizeof(rtvia)) {
            const auto *via = static_cast<const rtvia *>(RTA_DATA(a));
            // The address bytes follow rtvia's family field and may be of another family than the
            // route.
            gateway = addressText(via->rtvia_family, via->rtvia_addr, RTA_PAYLOAD(a) - sizeof(rtvia));
        } else if (a->rta_type == RTA_OIF)
            oif = attributeValue<int>(a);
    }
    QString text;
    if (!gateway.isEmpty())
        text = QStringLiteral("via ") + gateway + u' ';
    // An index missing from the link dump prints as its number. For example, a plain route without
    // RTA_OIF reads "dev 0".
    return text + QStringLiteral("dev ") + links.value(oif, QString::number(oif));
}

// One line for a usable default route of the main table, else nothing.
QString defaultRouteText(const nlmsghdr *h, const QHash<int, QString> &links)
{
    if (h->nlmsg_type != RTM_NEWROUTE)
        return {};
    const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(h));
    // dst_len 0 is a zero-length prefix, which is a default route. Non-unicast types such as
    // blackhole or unreachable are dropped.
    if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST || (route->rtm_flags & kUnusable))
        return {};
    // rtm_table holds only 8 bits. RTA_TABLE, when present, carries the full id and replaces it.
    unsigned table = route->rtm_table;
    // A route without RTA_PRIORITY is reported with metric 0.
    quint32 metric = 0;
    QStringList hops;
    int length = int(RTM_PAYLOAD(h));
    for (const rtattr *a = RTM_RTA(route); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
        if (a->rta_type == RTA_TABLE)
            table = attributeValue<quint32>(a);
        else if (a->rta_type == RTA_PRIORITY)
            metric = attributeValue<quint32>(a);
        else if (a->rta_type == RTA_MULTIPATH) {
            int left = int(RTA_PAYLOAD(a));
            // left shrinks by each aligned record length, so RTNH_OK stops at the end of the
            // payload.
            for (auto *hop = static_cast<const rtnexthop *>(RTA_DATA(a)); RTNH_OK(hop, left);
                 left -= NLMSG_ALIGN(hop->rtnh_len), hop = RTNH_NEXT(hop)) {
                if (!(hop->rtnh_flags & kUnusable))
                    hops.append(QStringLiteral("nexthop ")
                                + hopText(route->rtm_family, hop->rtnh_ifindex, RTNH_DATA(hop),
                                          int(hop->rtnh_len) - int(RTNH_LENGTH(0)), links));
            }
            if (hops.isEmpty())
                return {}; // every next hop is down
        }
    }
    // Checked after the loop so that RTA_TABLE is seen wherever it sits. Routes of other tables
    // are not reported.
    if (table != RT_TABLE_MAIN)
        return {};
    // Without RTA_MULTIPATH, the single hop is described by the route's own top-level attributes,
    // starting from oif 0.
    if (hops.isEmpty())
        hops.append(hopText(route->rtm_family, 0, RTM_RTA(route), int(RTM_PAYLOAD(h)), links));
    const QString family = route->rtm_family == AF_INET6 ? QStringLiteral("ipv6") : QStringLiteral("ipv4");
    // For example, "ipv4 via GATEWAY dev eth0 metric 100", or "ipv6 nexthop via GATEWAY dev eth0
    // nexthop dev wlan0 metric 1024". Any family other than AF_INET6 is labelled ipv4.
    return family + u' ' + hops.join(u' ') + QStringLiteral(" metric ") + QString::number(metric);
}

// Whether a notification can touch a default route: a link's change can (its routes go with it
// or lose their carrier), a route's only when it is a default one.
bool mayTouchDefaultRoute(const nlmsghdr *h)
{
    switch (h->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK:
        return true;
    case RTM_NEWROUTE:
    case RTM_DELROUTE:
        // Judged on prefix length alone, so a removed unusable or non-main default route also
        // counts. The full filter is in defaultRouteText.
        return static_cast<const rtmsg *>(NLMSG_DATA(h))->rtm_dst_len == 0;
    default:
        return false;
    }
}

} // namespace

// Receives logind's signal; Qt D-Bus delivers signals to slots only.
class SleepSignalReceiver : public QObject
{
    Q_OBJECT
public:
    explicit SleepSignalReceiver(std::function<void()> resumed) : m_resumed(std::move(resumed)) {}
public Q_SLOTS:
    // logind sends PrepareForSleep(true) before suspending and PrepareForSleep(false) after
    // resuming; only the second one calls back.
    void prepareForSleep(bool goingToSleep)
    {
        if (!goingToSleep)
            m_resumed();
    }

private:
    std::function<void()> m_resumed;
};

struct NetworkWatch::Platform::Private
{
    // Subscribed to link changes and IPv4 and IPv6 route changes; only drainEvents reads it.
    RouteSocket events{RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE};
    // Joins no groups, so change notifications never mix into the dump replies read through it.
    RouteSocket queries{0};
    // Exists only when the event socket opened. readDefaultRoutes also refuses to read without it.
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void()> routesMayHaveChanged;
    SleepSignalReceiver sleep;
    // Decides whether the destructor removes the D-Bus match.
    bool watchingSleep = false;

    Private(std::function<void()> changed, std::function<void()> resumed)
        : routesMayHaveChanged(std::move(changed)), sleep(std::move(resumed))
    {
    }

    // Empties the event socket without blocking. It calls routesMayHaveChanged at most once per
    // wake-up, however many messages arrived.
    void drainEvents()
    {
        alignas(nlmsghdr) char buffer[32768];
        bool relevant = false;
        for (;;) {
            // Once the socket is empty, MSG_DONTWAIT yields EAGAIN, which reaches the break below.
            const ssize_t received = ::recv(events.fd(), buffer, sizeof(buffer), MSG_DONTWAIT);
            if (received < 0) {
                if (errno == EINTR)
                    continue;
                // The kernel dropped notifications because the receive buffer overflowed. Any of
                // them could have been a default-route change, so the routes count as possibly
                // changed.
                if (errno == ENOBUFS) {
                    relevant = true; // notifications were lost: look again
                    continue;
                }
                break;
            }
            if (received == 0)
                break;
            int left = int(received);
            // Once relevant is true, the || skips further checks, but the remaining headers are
            // still walked.
            for (auto *h = reinterpret_cast<const nlmsghdr *>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left))
                relevant = relevant || mayTouchDefaultRoute(h);
        }
        if (relevant)
            routesMayHaveChanged();
    }
};

NetworkWatch::Platform::Platform(std::function<void()> routesMayHaveChanged, std::function<void()> resumed)
    : d(std::make_unique<Private>(std::move(routesMayHaveChanged), std::move(resumed)))
{
    if (d->events.fd() >= 0) {
        // Created on the constructing thread, so both callbacks arrive on that thread's event
        // loop.
        d->notifier = std::make_unique<QSocketNotifier>(d->events.fd(), QSocketNotifier::Read);
        // Using the notifier as the context object ends the connection when d destroys the
        // notifier.
        QObject::connect(d->notifier.get(), &QSocketNotifier::activated, d->notifier.get(),
                         [this] { d->drainEvents(); });
    }
    // Only logind itself is listened to: the same signal sent by anyone else on the bus is ignored.
    QDBusConnection bus = QDBusConnection::systemBus();
    // A failed connect also leaves watchingSleep false, so either watch can fail on its own.
    d->watchingSleep = bus.isConnected()
        && bus.connect(kLogin1Service, kLogin1Path, kLogin1Manager, kPrepareForSleep, &d->sleep,
                       SLOT(prepareForSleep(bool)));
    if (!d->watchingSleep)
        qCInfo(lcTunnel) << "NetworkWatch: no system bus; waking from sleep goes unnoticed";
}

NetworkWatch::Platform::~Platform()
{
    if (d->watchingSleep)
        QDBusConnection::systemBus().disconnect(kLogin1Service, kLogin1Path, kLogin1Manager, kPrepareForSleep,
                                                &d->sleep, SLOT(prepareForSleep(bool)));
}

std::optional<QStringList> NetworkWatch::Platform::readDefaultRoutes()
{
    if (d->queries.fd() < 0 || !d->notifier)
        return std::nullopt;
    QHash<int, QString> links;
    // Links are dumped first because route lines name their interfaces. If the link dump fails,
    // the route dump is skipped.
    const bool linksRead = d->queries.dump<ifinfomsg>(RTM_GETLINK, [&links](const nlmsghdr *h) {
        if (h->nlmsg_type != RTM_NEWLINK)
            return;
        const auto *link = static_cast<const ifinfomsg *>(NLMSG_DATA(h));
        int length = int(IFLA_PAYLOAD(h));
        for (const rtattr *a = IFLA_RTA(link); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
            // IFLA_IFNAME is NUL-terminated, so fromUtf8 on the pointer stops at its end.
            if (a->rta_type == IFLA_IFNAME)
                links.insert(link->ifi_index, QString::fromUtf8(static_cast<const char *>(RTA_DATA(a))));
        }
    });
    QStringList routes;
    // A partial dump discards everything. An empty list means there is no usable default route,
    // which differs from nullopt.
    const bool routesRead = linksRead && d->queries.dump<rtmsg>(RTM_GETROUTE, [&](const nlmsghdr *h) {
        const QString text = defaultRouteText(h, links);
        if (!text.isEmpty())
            routes.append(text);
    });
    if (!routesRead)
        return std::nullopt;
    routes.sort();
    return routes;
}

bool NetworkWatch::Platform::watchesSleep() const
{
    return d->watchingSleep;
}

#include "network_watch_linux.moc"
