// The share-link converter under libFuzzer. A link is either refused with VlessLinkError or turned
// into a configuration that holds, checked here on every accepted input:
// - exactly one inbound;
// - the outbounds "proxy", "direct" and "blackhole";
// - the proxy's address equal to the link's host, and free of "/", "@", "[", "]" and blanks;
// - a port from 1 to 65535, the link's own;
// - REALITY only with a public key;
// - the compact text form is the same configuration.
// A broken rule aborts, which libFuzzer reports with the input.

#include "tunnel/vless_link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char *rule, const QString &link)
{
    if (holds)
        return;
    std::fprintf(stderr, "converter rule broken: %s\nlink: %s\n", rule, qPrintable(link));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    VlessLink link;
    QJsonObject config;
    try {
        link = parseVlessLink(text);
        config = buildXrayConfig(link);
    } catch (const VlessLinkError &) {
        return 0;
    }

    require(config.value(QLatin1String("inbounds")).toArray().size() == 1, "one inbound", text);

    QSet<QString> tags;
    QJsonObject proxy;
    for (const QJsonValue &value : config.value(QLatin1String("outbounds")).toArray()) {
        const QJsonObject outbound = value.toObject();
        const QString tag = outbound.value(QLatin1String("tag")).toString();
        tags.insert(tag);
        if (tag == QLatin1String("proxy"))
            proxy = outbound;
    }
    require(tags == QSet<QString>{QStringLiteral("proxy"), QStringLiteral("direct"), QStringLiteral("blackhole")},
            "outbounds proxy, direct and blackhole", text);

    const QJsonArray servers = proxy.value(QLatin1String("settings")).toObject().value(QLatin1String("vnext")).toArray();
    require(servers.size() == 1, "one server", text);
    const QJsonObject server = servers.first().toObject();
    const QString address = server.value(QLatin1String("address")).toString();
    require(address == link.host, "address equal to the host", text);
    require(!address.isEmpty(), "an address", text);
    for (const QChar c : address)
        require(c != u'/' && c != u'@' && c != u'[' && c != u']' && !c.isSpace(), "address free of / @ [ ] and blanks", text);
    const int port = server.value(QLatin1String("port")).toInt(-1);
    require(port >= 1 && port <= 65535 && port == link.port, "port 1 to 65535, the link's", text);

    const QJsonObject stream = proxy.value(QLatin1String("streamSettings")).toObject();
    if (stream.value(QLatin1String("security")).toString() == QLatin1String("reality")) {
        const QString key = stream.value(QLatin1String("realitySettings")).toObject().value(QLatin1String("publicKey")).toString();
        require(!key.isEmpty(), "REALITY only with a public key", text);
    }

    require(QJsonDocument::fromJson(vlessLinkToConfig(text).toUtf8()).object() == config,
            "the text form is the same configuration", text);
    return 0;
}
