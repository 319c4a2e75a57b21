#include "netd_ruleset.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// One rule that lets the tunnel's connections to one server pass: that address, port and protocol.
QString serverRule(const NetdServer &server, const QString &verdict)
{
    const bool v4 = server.address.protocol() == QAbstractSocket::IPv4Protocol;
    const bool tcp = server.protocol == NetdServer::Protocol::Tcp;
    return u"        %1 daddr %2 %3 dport %4 %5\n"_s.arg(v4 ? u"ip"_s : u"ip6"_s, server.address.toString(),
                                                       tcp ? u"tcp"_s : u"udp"_s)
        .arg(server.port)
        .arg(verdict);
}

QString mark(quint32 value)
{
    return u"0x%1"_s.arg(value, 8, 16, QLatin1Char('0'));
}

// What passes untouched: the core's own sockets, the machine itself, the tunnel's connections.
QString exemptions(const QSet<quint32> &marks, const QList<NetdServer> &servers, const QString &verdict)
{
    QString rules;
    for (const quint32 value : marks)
        rules += u"        meta mark %1 %2\n"_s.arg(mark(value), verdict);
    rules += u"        fib daddr type local %1\n"_s.arg(verdict);
    for (const NetdServer &server : servers)
        rules += serverRule(server, verdict);
    return rules;
}

} // namespace

QByteArray netdRuleset(const NetdPolicy &policy)
{
    // Declaring the table first makes the delete succeed when there is none.
    QString script = u"table %1\ndelete table %1\n"_s.arg(QLatin1StringView(kNetdTable));
    if (policy.isEmpty())
        return script.toUtf8();

    QSet<quint32> marks;
    QList<NetdServer> servers;
    if (policy.capture) {
        marks.insert(policy.capture->mark);
        servers += policy.capture->servers;
    }
    if (policy.killSwitch) {
        marks.insert(policy.killSwitch->mark);
        for (const NetdServer &server : policy.killSwitch->servers) {
            if (!servers.contains(server))
                servers.append(server);
        }
    }

    script += u"table %1 {\n"_s.arg(QLatin1StringView(kNetdTable));
    if (policy.capture) {
        // Every new IPv4 TCP connection and every DNS query of the machine goes to the core's
        // inbounds on loopback; the core reads the original destination of each connection. IPv6
        // TCP is held back by the guard instead (programs fall back to IPv4): V2Ray 4 cannot read
        // the original destination of a redirected IPv6 connection. A query to a resolver on the
        // server's own machine is redirected like any other: only the tunnel's port passes.
        QSet<quint32> captureMark{policy.capture->mark};
        script += u"    chain capture {\n"
                  "        type nat hook output priority -100; policy accept;\n"_s
                + exemptions(captureMark, policy.capture->servers, u"return"_s)
                + u"        meta l4proto { tcp, udp } th dport 53 redirect to :%1\n"
                  "        meta nfproto ipv4 meta l4proto tcp redirect to :%2\n"
                  "    }\n"_s.arg(policy.capture->dnsPort).arg(policy.capture->redirectPort);
    }
    // Whatever was not redirected to the core, or is not the core itself, does not leave: other
    // UDP, other protocols, connections opened before the capture. A local refusal fails fast.
    script += u"    chain guard {\n"
              "        type filter hook output priority 0; policy accept;\n"
              "        oif \"lo\" accept\n"_s
              + exemptions(marks, servers, u"accept"_s)
              + u"        udp sport 68 udp dport 67 accept\n"
                "        icmpv6 type { nd-router-solicit, nd-neighbor-solicit, nd-neighbor-advert } accept\n"
                "        meta l4proto tcp reject with tcp reset\n"
                "        reject with icmpx type admin-prohibited\n"
                "    }\n"
                "}\n"_s;
    return script.toUtf8();
}
