#pragma once

// Two network namespaces joined by a veth pair, made by the test and removed with it:
//   "internet" (10.77.0.1 and fd77::1 for its services, 10.77.0.9 and fd77::9 for the VLESS server)
//   "client"   (10.77.0.2 and fd77::2, default routes to the internet side)
// The test thread can step into either (Entered), so that sockets it opens and processes it starts
// live there. Needs root and a kernel that permits namespaces; available() says why not.

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace lab {

inline const QString kInternetHost = QStringLiteral("10.77.0.1");
inline const QString kInternetHost6 = QStringLiteral("fd77::1");
inline const QString kServerHost = QStringLiteral("10.77.0.9");
inline const QString kServerHost6 = QStringLiteral("fd77::9");
inline const QString kClientHost = QStringLiteral("10.77.0.2");
inline const QString kClientHost6 = QStringLiteral("fd77::2");

// Runs a program to its end (at most `timeoutMs`); its exit code, or -1 when it did not finish. The
// event loop runs meanwhile, so servers of the test itself can answer the program.
inline int run(const QStringList &command, QByteArray *output = nullptr, int timeoutMs = 15000,
               const QByteArray &input = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = command;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start(arguments.takeFirst(), arguments);
    if (!process.waitForStarted(5000))
        return -1;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    limit.start(timeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (output)
        *output = process.readAll();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class Namespace
{
public:
    explicit Namespace(QString name) : m_name(std::move(name))
    {
        m_created = lab::run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("add"), m_name}) == 0;
        if (m_created)
            m_fd = ::open(QFile::encodeName(QStringLiteral("/run/netns/") + m_name).constData(), O_RDONLY | O_CLOEXEC);
    }
    ~Namespace()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_created)
            lab::run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("del"), m_name});
        QDir(QStringLiteral("/etc/netns/") + m_name).removeRecursively();
    }
    Namespace(const Namespace &) = delete;
    Namespace &operator=(const Namespace &) = delete;

    bool isValid() const { return m_fd >= 0; }
    const QString &name() const { return m_name; }
    int fd() const { return m_fd; }
    // `ip netns exec NAME`: a prefix for commands that must also see this namespace's /etc/netns
    // files (resolv.conf).
    QStringList exec() const { return {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), m_name}; }
    int run(const QStringList &command, QByteArray *output = nullptr, int timeoutMs = 15000) const
    {
        return lab::run(exec() + command, output, timeoutMs);
    }
    // The resolver programs in this namespace use (through `exec()`).
    bool setResolver(const QString &address) const
    {
        const QString dir = QStringLiteral("/etc/netns/") + m_name;
        QFile file(dir + QStringLiteral("/resolv.conf"));
        return QDir().mkpath(dir) && file.open(QIODevice::WriteOnly)
            && file.write("nameserver " + address.toLatin1() + "\noptions timeout:2 attempts:1\n") > 0;
    }

private:
    QString m_name;
    bool m_created = false;
    int m_fd = -1;
};

// While alive, the calling thread is in `ns`; sockets opened and processes started meanwhile live
// there, and stay there afterwards.
class Entered
{
public:
    explicit Entered(const Namespace &ns)
    {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        m_ok = m_home >= 0 && ::setns(ns.fd(), CLONE_NEWNET) == 0;
    }
    ~Entered()
    {
        if (m_home >= 0) {
            if (m_ok)
                ::setns(m_home, CLONE_NEWNET);
            ::close(m_home);
        }
    }
    Entered(const Entered &) = delete;
    Entered &operator=(const Entered &) = delete;
    bool isValid() const { return m_ok; }

private:
    int m_home = -1;
    bool m_ok = false;
};

// The two namespaces and the link between them.
class Network
{
public:
    Network()
        : internet(QStringLiteral("tovra-i-%1").arg(::getpid())), client(QStringLiteral("tovra-c-%1").arg(::getpid()))
    {
        if (!internet.isValid() || !client.isValid()) {
            m_error = QStringLiteral("cannot create network namespaces (needs root and namespace support)");
            return;
        }
        const QString inner = QStringLiteral("tvi%1").arg(::getpid() % 100000);
        const QString outer = QStringLiteral("tvc%1").arg(::getpid() % 100000);
        m_internetLink = inner;
        const QList<QStringList> steps{
            {QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("add"), outer, QStringLiteral("netns"),
             client.name(), QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
             QStringLiteral("name"), inner, QStringLiteral("netns"), internet.name()},
        };
        for (const QStringList &step : steps) {
            if (run(step) != 0) {
                m_error = QStringLiteral("cannot link the namespaces: ") + step.join(u' ');
                return;
            }
        }
        const auto inNs = [](const Namespace &ns, const QString &line) {
            return ns.run(line.split(u' '));
        };
        const QStringList internetSetup{
            QStringLiteral("ip link set lo up"),
            QStringLiteral("ip link set %1 up").arg(inner),
            QStringLiteral("ip addr add 10.77.0.1/24 dev %1").arg(inner),
            QStringLiteral("ip addr add 10.77.0.9/24 dev %1").arg(inner),
            QStringLiteral("ip -6 addr add fd77::1/64 dev %1 nodad").arg(inner),
            QStringLiteral("ip -6 addr add fd77::9/64 dev %1 nodad").arg(inner),
        };
        const QStringList clientSetup{
            QStringLiteral("ip link set lo up"),
            QStringLiteral("ip link set %1 up").arg(outer),
            QStringLiteral("ip addr add 10.77.0.2/24 dev %1").arg(outer),
            QStringLiteral("ip -6 addr add fd77::2/64 dev %1 nodad").arg(outer),
            // As on a real machine: the client's network watch takes a missing default route for
            // a network that is gone, and waits for it.
            QStringLiteral("ip route add default via 10.77.0.1 dev %1").arg(outer),
            QStringLiteral("ip -6 route add default via fd77::1 dev %1").arg(outer),
        };
        for (const QString &line : internetSetup) {
            if (inNs(internet, line) != 0) {
                m_error = QStringLiteral("internet namespace: ") + line;
                return;
            }
        }
        for (const QString &line : clientSetup) {
            if (inNs(client, line) != 0) {
                m_error = QStringLiteral("client namespace: ") + line;
                return;
            }
        }
        m_ready = true;
    }

    bool isReady() const { return m_ready; }
    QString errorString() const { return m_error; }
    QString internetLink() const { return m_internetLink; }

    // Why namespace tests cannot run here; empty when they can.
    static QString unavailableReason(const QStringList &programs)
    {
        if (::geteuid() != 0)
            return QStringLiteral("network namespace tests need root");
        for (const QString &program : programs) {
            if (QStandardPaths::findExecutable(program).isEmpty()
                && QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty())
                return program + QStringLiteral(" is not installed");
        }
        return {};
    }

    Namespace internet;
    Namespace client;

private:
    bool m_ready = false;
    QString m_error;
    QString m_internetLink;
};

// Counts, in the internet namespace, every packet that arrives from the client other than TCP to
// the VLESS server at serverPort: anything else is a leak. Again after the server's port changed.
inline bool watchLeaks(const Network &network, quint16 serverPort)
{
    const QString watch = QStringLiteral(R"(table inet watch
delete table inet watch
table inet watch {
    counter leaked {}
    chain input {
        type filter hook input priority 0; policy accept;
        iifname "%1" ip daddr 10.77.0.9 tcp dport %2 accept
        iifname "%1" ip6 daddr fd77::9 tcp dport %2 accept
        iifname "%1" meta nfproto ipv4 meta l4proto { tcp, udp, icmp } counter name "leaked"
        iifname "%1" meta nfproto ipv6 meta l4proto { tcp, udp } counter name "leaked"
        iifname "%1" icmpv6 type echo-request counter name "leaked"
    }
})").arg(network.internetLink()).arg(serverPort);
    QByteArray output;
    const bool done = run(network.internet.exec() + QStringList{QStringLiteral("nft"), QStringLiteral("-f"),
                                                                 QStringLiteral("-")},
                          &output, 10000, watch.toUtf8()) == 0;
    if (!done)
        qWarning() << "cannot watch the internet side:" << output;
    return done;
}

// Packets counted by watchLeaks since it started or was reset; -1 when unreadable.
inline qint64 leakedPackets(const Network &network)
{
    QByteArray output;
    network.internet.run({QStringLiteral("nft"), QStringLiteral("list"), QStringLiteral("counter"),
                          QStringLiteral("inet"), QStringLiteral("watch"), QStringLiteral("leaked")},
                         &output);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("packets (\\d+)")).match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

inline void resetLeaks(const Network &network)
{
    network.internet.run({QStringLiteral("nft"), QStringLiteral("reset"), QStringLiteral("counter"),
                          QStringLiteral("inet"), QStringLiteral("watch"), QStringLiteral("leaked")});
}

} // namespace lab
