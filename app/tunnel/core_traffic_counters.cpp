#include "tunnel/core_traffic_counters.h"

#include <QAbstractNetworkCache>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtEndian>

#include <QCoroNetworkReply>

using namespace Qt::StringLiterals;

namespace {

const QString kApiTag = u"api"_s;
constexpr char kPattern[] = "outbound>>>proxy>>>traffic>>>";
constexpr qsizetype kFrameHeader = 5; // compressed flag, 32-bit big-endian length

// Protocol Buffers wire format, the little of it the stats service needs.
class WireReader
{
public:
    explicit WireReader(QByteArrayView data) : m_data(data) {}
    bool atEnd() const { return m_at >= m_data.size(); }

    std::optional<quint64> varint()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64 && m_at < m_data.size(); shift += 7) {
            const auto byte = quint8(m_data[m_at++]);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }

    std::optional<QByteArrayView> bytes()
    {
        const auto length = varint();
        if (!length || *length > quint64(m_data.size() - m_at))
            return std::nullopt;
        const QByteArrayView field = m_data.sliced(m_at, qsizetype(*length));
        m_at += qsizetype(*length);
        return field;
    }

    // Skips a field of a type this reader does not keep; false for a type it cannot skip.
    bool skip(quint64 wireType)
    {
        switch (wireType) {
        case 0: return varint().has_value();
        case 1: return advance(8);
        case 2: return bytes().has_value();
        case 5: return advance(4);
        default: return false;
        }
    }

private:
    bool advance(qsizetype count)
    {
        if (count > m_data.size() - m_at)
            return false;
        m_at += count;
        return true;
    }

    QByteArrayView m_data;
    qsizetype m_at = 0;
};

// One Stat message: name (1) and value (2); a value of zero is left out of the message.
std::optional<std::pair<QByteArrayView, qint64>> readStat(QByteArrayView message)
{
    WireReader reader(message);
    QByteArrayView name;
    qint64 value = 0;
    while (!reader.atEnd()) {
        const auto key = reader.varint();
        if (!key)
            return std::nullopt;
        if (*key == (1 << 3 | 2)) {
            const auto field = reader.bytes();
            if (!field)
                return std::nullopt;
            name = *field;
        } else if (*key == (2 << 3 | 0)) {
            const auto field = reader.varint();
            if (!field)
                return std::nullopt;
            value = qint64(*field);
        } else if (!reader.skip(*key & 7)) {
            return std::nullopt;
        }
    }
    return std::pair{name, value};
}

// A cache that keeps nothing. Qt switches caching on for every set of headers an answer brings,
// and a gRPC answer brings a second set after its body (the trailers). Qt refuses caching that is
// switched on after body bytes arrived, and logs "caching was enabled after some bytes had been
// written" each time, unless it was on from the first headers, which only happens with a cache.
// The readings are POSTs, which Qt never stores anyway.
class NothingKeptCache final : public QAbstractNetworkCache
{
public:
    QNetworkCacheMetaData metaData(const QUrl &) override { return {}; }
    void updateMetaData(const QNetworkCacheMetaData &) override {}
    QIODevice *data(const QUrl &) override { return nullptr; }
    bool remove(const QUrl &) override { return false; }
    qint64 cacheSize() const override { return 0; }
    QIODevice *prepare(const QNetworkCacheMetaData &) override { return nullptr; }
    void insert(QIODevice *) override {}
    void clear() override {}
};

} // namespace

CoreTrafficCounters::CoreTrafficCounters(TunnelCore::Kind kind, quint16 apiPort)
    : m_path(kind == TunnelCore::Kind::Xray ? u"/xray.app.stats.command.StatsService/QueryStats"_s
                                            : u"/v2ray.core.app.stats.command.StatsService/QueryStats"_s),
      m_apiPort(apiPort), m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setCache(new NothingKeptCache); // taken over by the manager
}

CoreTrafficCounters::~CoreTrafficCounters()
{
    // A reading in flight never resumes into a tunnel that let its counters go: its reply goes
    // without finishing, and the coroutine that waits on it stays suspended.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
        reply->disconnect();
}

QJsonObject CoreTrafficCounters::enable(QJsonObject config, quint16 apiPort)
{
    config.insert(u"stats"_s, QJsonObject{});
    config.insert(u"api"_s, QJsonObject{{u"tag"_s, kApiTag}, {u"services"_s, QJsonArray{u"StatsService"_s}}});
    QJsonObject policy = config.value(u"policy"_s).toObject();
    QJsonObject system = policy.value(u"system"_s).toObject();
    system.insert(u"statsOutboundUplink"_s, true);
    system.insert(u"statsOutboundDownlink"_s, true);
    policy.insert(u"system"_s, system);
    config.insert(u"policy"_s, policy);

    QJsonArray inbounds = config.value(u"inbounds"_s).toArray();
    inbounds.append(QJsonObject{{u"tag"_s, kApiTag},
                                {u"protocol"_s, u"dokodemo-door"_s},
                                {u"listen"_s, u"127.0.0.1"_s},
                                {u"port"_s, apiPort},
                                {u"settings"_s, QJsonObject{{u"address"_s, u"127.0.0.1"_s}}}});
    config.insert(u"inbounds"_s, inbounds);
    // First, so no rule of the configuration can send the service's requests anywhere else.
    QJsonObject routing = config.value(u"routing"_s).toObject();
    QJsonArray rules = routing.value(u"rules"_s).toArray();
    rules.prepend(QJsonObject{{u"type"_s, u"field"_s}, {u"inboundTag"_s, QJsonArray{kApiTag}}, {u"outboundTag"_s, kApiTag}});
    routing.insert(u"rules"_s, rules);
    config.insert(u"routing"_s, routing);
    return config;
}

QByteArray CoreTrafficCounters::queryBody()
{
    const QByteArray pattern(kPattern);
    QByteArray message;
    message.append(char(1 << 3 | 2)).append(char(pattern.size())).append(pattern); // pattern (1)
    QByteArray body(kFrameHeader, '\0');
    qToBigEndian(quint32(message.size()), body.data() + 1);
    return body + message;
}

std::optional<CoreTraffic> CoreTrafficCounters::parseAnswer(const QByteArray &answer)
{
    if (answer.size() < kFrameHeader || answer[0] != 0)
        return std::nullopt; // compressed answers are never asked for
    const quint32 length = qFromBigEndian<quint32>(answer.constData() + 1);
    if (length != quint64(answer.size() - kFrameHeader))
        return std::nullopt;
    WireReader reader(QByteArrayView(answer).sliced(kFrameHeader));
    CoreTraffic traffic;
    bool sawUplink = false, sawDownlink = false;
    while (!reader.atEnd()) {
        const auto key = reader.varint();
        if (!key)
            return std::nullopt;
        if (*key != (1 << 3 | 2)) {
            if (!reader.skip(*key & 7))
                return std::nullopt;
            continue;
        }
        const auto message = reader.bytes();
        const auto stat = message ? readStat(*message) : std::nullopt;
        if (!stat)
            return std::nullopt;
        const QByteArrayView name = stat->first;
        if (name.startsWith(QByteArrayView(kPattern))) {
            const QByteArrayView direction = name.sliced(sizeof(kPattern) - 1);
            if (direction == "uplink") {
                traffic.uploaded = stat->second;
                sawUplink = true;
            } else if (direction == "downlink") {
                traffic.downloaded = stat->second;
                sawDownlink = true;
            }
        }
    }
    if (!sawUplink || !sawDownlink)
        return std::nullopt;
    return traffic;
}

QCoro::Task<std::optional<CoreTraffic>> CoreTrafficCounters::read()
{
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_apiPort).arg(m_path)));
    request.setAttribute(QNetworkRequest::Http2DirectAttribute, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/grpc"));
    request.setRawHeader("te", "trailers");
    request.setTransferTimeout(5000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_network->post(request, queryBody());
    co_await reply;
    reply->deleteLater(); // the coroutine resumes inside the reply's own signal
    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    co_return parseAnswer(reply->readAll());
}
