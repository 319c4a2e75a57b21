/*
 * Turns one request line for the network helper into a NetdRequest or an error message. Each check
 * calls refuse, which throws a Refused; parseNetdRequest catches it and returns its message, so
 * the first failed check decides the reply. read matches the command to its allowed fields and
 * rejects any other key. It then reads each field through wholeNumber and servers, whose type
 * checks also refuse absent fields.
 */
#include "netd_request.h"

#include "netd_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;
namespace P = NetdProtocol;

namespace {

struct Refused
{
    QString message;
};

[[noreturn]] void refuse(const QString &message)
{
    throw Refused{message};
}

// A JSON number that is a whole number within [low, high].
quint64 wholeNumber(const QJsonObject &request, const char *key, quint64 low, quint64 high)
{
    const QJsonValue value = request.value(QLatin1StringView(key));
    const double number = value.toDouble(-1);
    // An absent or non-numeric field fails isDouble, and 443.5 fails the floor test, while JSON
    // 443.0 passes as 443. Doubles hold the bound 0xffffffff exactly.
    if (!value.isDouble() || std::floor(number) != number || number < double(low) || number > double(high))
        refuse(u"%1 must be a whole number from %2 to %3"_s.arg(QLatin1StringView(key)).arg(low).arg(high));
    return quint64(number);
}

QHostAddress serverAddress(const QJsonValue &item)
{
    const QString text = item.toString();
    QHostAddress address;
    // setAddress alone accepts forms a rule must not see: a scope id, surrounding blanks.
    if (!item.isString() || text.contains(u'%') || text.trimmed() != text || !address.setAddress(text))
        refuse(u"a server address must be an IPv4 or IPv6 address"_s);
    if (address.isLoopback() || address.isMulticast() || address.isBroadcast()
        || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
        refuse(u"server %1 is not a unicast address"_s.arg(address.toString()));
    return address;
}

NetdServer::Protocol serverProtocol(const QJsonValue &item)
{
    if (item == QJsonValue(QLatin1StringView(P::kTcp)))
        return NetdServer::Protocol::Tcp;
    if (item == QJsonValue(QLatin1StringView(P::kUdp)))
        return NetdServer::Protocol::Udp;
    refuse(u"a server protocol must be %1 or %2"_s.arg(QLatin1StringView(P::kTcp), QLatin1StringView(P::kUdp)));
}

QList<NetdServer> servers(const QJsonObject &request)
{
    const QJsonValue value = request.value(QLatin1StringView(P::kServers));
    const QJsonArray list = value.toArray();
    if (!value.isArray() || list.isEmpty() || list.size() > P::kMaxServers)
        refuse(u"servers must list 1 to %1 servers"_s.arg(P::kMaxServers));
    static const QSet<QString> fields{P::kAddress, P::kPort, P::kProtocol};
    QList<NetdServer> parsed;
    for (const QJsonValue &item : list) {
        const QJsonObject server = item.toObject();
        const QStringList keys = server.keys();
        // A non-object item becomes an empty object whose empty key set fails the comparison; so
        // does an object missing any key or adding one.
        if (!item.isObject() || QSet<QString>(keys.begin(), keys.end()) != fields)
            refuse(u"a server is an object of address, port and protocol"_s);
        const NetdServer next{serverAddress(server.value(QLatin1StringView(P::kAddress))),
                              quint16(wholeNumber(server, P::kPort, 1, 65535)),
                              serverProtocol(server.value(QLatin1StringView(P::kProtocol)))};
        // Exact duplicates collapse, so two identical entries yield one server; the count limit
        // was applied to the raw list before this.
        if (!parsed.contains(next))
            parsed.append(next);
    }
    return parsed;
}

NetdRequest read(const QByteArray &line)
{
    // The size is measured in bytes before parsing, so an oversized line costs no JSON work.
    if (line.size() > P::kMaxLine)
        refuse(u"request too long"_s);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        refuse(u"a request is one JSON object"_s);
    const QJsonObject request = document.object();

    static const QHash<QString, std::pair<NetdRequest::Command, QSet<QString>>> commands{
        {QString::fromLatin1(P::kCaptureOn),
         {NetdRequest::Command::CaptureOn, {P::kRedirectPort, P::kDnsPort, P::kMark, P::kServers}}},
        {QString::fromLatin1(P::kCaptureOff), {NetdRequest::Command::CaptureOff, {}}},
        {QString::fromLatin1(P::kKillSwitchOn), {NetdRequest::Command::KillSwitchOn, {P::kMark, P::kServers}}},
        {QString::fromLatin1(P::kKillSwitchOff), {NetdRequest::Command::KillSwitchOff, {}}},
        {QString::fromLatin1(P::kStatus), {NetdRequest::Command::Status, {}}},
    };
    const QJsonValue name = request.value(QLatin1StringView(P::kCommand));
    const auto found = commands.constFind(name.toString());
    // A non-string command converts to an empty string, which names no command, and isString
    // refuses it regardless.
    if (!name.isString() || found == commands.cend())
        refuse(u"unknown command"_s);
    const auto &[command, fields] = *found;
    for (auto it = request.begin(); it != request.end(); ++it) {
        // Only extra keys are caught here; missing required ones fail later when they are read.
        // For example, {"command":"capture-off","mark":5} is refused because capture-off takes no
        // field mark.
        if (it.key() != QLatin1StringView(P::kCommand) && !fields.contains(it.key()))
            refuse(u"%1 takes no field %2"_s.arg(name.toString(), it.key()));
    }

    NetdRequest parsed;
    parsed.command = command;
    // Only capture-on and kill-switch-on take mark, and both also take servers. Mark is checked
    // first, so a request wrong in both reports the mark.
    if (fields.contains(QLatin1StringView(P::kMark))) {
        parsed.mark = quint32(wholeNumber(request, P::kMark, 1, 0xffffffffu));
        parsed.servers = servers(request);
    }
    if (fields.contains(QLatin1StringView(P::kRedirectPort))) {
        parsed.redirectPort = quint16(wholeNumber(request, P::kRedirectPort, 1, 65535));
        parsed.dnsPort = quint16(wholeNumber(request, P::kDnsPort, 1, 65535));
        // The ruleset redirects DNS and TCP to these two ports, so equal values are refused.
        if (parsed.redirectPort == parsed.dnsPort)
            refuse(u"redirectPort and dnsPort must differ"_s);
    }
    return parsed;
}

} // namespace

std::variant<NetdRequest, NetdRequestError> parseNetdRequest(const QByteArray &line)
{
    try {
        return read(line);
    } catch (const Refused &refused) {
        return NetdRequestError{refused.message};
    }
}
