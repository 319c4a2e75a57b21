// tovra-devservice: the service API over HTTPS with seeded accounts and servers, for tests, the
// demo and anyone trying the client without the production service.

#include "account_store.h"
#include "dev_server.h"
#include "fault_table.h"
#include "purchase_store.h"
#include "release_store.h"
#include "tls_setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    // The returned 1 becomes main's exit status through `return fail(...)`.
    std::fprintf(stderr, "tovra-devservice: %s\n", qPrintable(message));
    return 1;
}

bool readSeconds(const QCommandLineParser &parser, const QString &name, std::chrono::seconds *out)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // Zero, negative and non-numeric values are all rejected, so every lifetime is at least one
    // second.
    if (!ok || value < 1)
        return false;
    *out = std::chrono::seconds(value);
    return true;
}

// The REALITY parameters as the core checks them: an x25519 public key in 43 characters of
// unpadded base64url, a short id of at most 16 hex digits in pairs, and a server name.
QString realityProblem(const ApiRoutes::Tunnel &tunnel)
{
    static const QRegularExpression publicKey(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    // Zero to eight hex pairs are accepted, so an empty short id passes while "abc" fails for its
    // odd digit count.
    static const QRegularExpression shortId(QStringLiteral("^([0-9a-fA-F]{2}){0,8}$"));
    if (tunnel.realityPublicKey.isEmpty()) {
        // Without a public key, links use no REALITY, so the other three options would be ignored
        // and are rejected instead.
        if (!tunnel.realityShortId.isEmpty() || !tunnel.realityServerName.isEmpty() || !tunnel.flow.isEmpty())
            return QStringLiteral("--reality-short-id, --reality-server-name and --reality-flow need --reality-public-key");
        return {};
    }
    if (!publicKey.match(tunnel.realityPublicKey).hasMatch())
        return QStringLiteral("--reality-public-key wants the server's x25519 public key (43 characters of base64url)");
    if (!shortId.match(tunnel.realityShortId).hasMatch())
        return QStringLiteral("--reality-short-id wants up to 16 hex digits, an even number of them");
    if (tunnel.realityServerName.isEmpty())
        return QStringLiteral("--reality-server-name is required with --reality-public-key");
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovra-devservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local development service of the Tovra VPN client"));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address and port to serve on (port 0: any free port)."),
                                    QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8443"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Directory for accounts, sessions and certificates."),
                                     QStringLiteral("dir"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed JSON used when the data directory is new."),
                                  QStringLiteral("file"), QStringLiteral(":/seed/seed.json"));
    const QCommandLineOption tunnelHost(QStringLiteral("tunnel-host"),
                                        QStringLiteral("Host the VPN profile entries point at."),
                                        QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption tunnelPort(QStringLiteral("tunnel-port"),
                                        QStringLiteral("Port the VPN profile entries point at."),
                                        QStringLiteral("port"), QStringLiteral("10443"));
    const QCommandLineOption realityPublicKey(
        QStringLiteral("reality-public-key"),
        QStringLiteral("REALITY public key of the VLESS server (xray x25519); links then use REALITY."),
        QStringLiteral("key"));
    const QCommandLineOption realityShortId(QStringLiteral("reality-short-id"),
                                            QStringLiteral("One of the server's REALITY short ids (hex)."),
                                            QStringLiteral("hex"));
    const QCommandLineOption realityServerName(QStringLiteral("reality-server-name"),
                                               QStringLiteral("One of the server's REALITY server names (SNI)."),
                                               QStringLiteral("name"));
    const QCommandLineOption realityFlow(QStringLiteral("reality-flow"),
                                         QStringLiteral("VLESS flow of the server, e.g. xtls-rprx-vision."),
                                         QStringLiteral("flow"));
    const QCommandLineOption accessTtl(QStringLiteral("access-ttl"),
                                       QStringLiteral("Access-token lifetime in seconds."),
                                       QStringLiteral("seconds"), QStringLiteral("900"));
    const QCommandLineOption refreshTtl(QStringLiteral("refresh-ttl"),
                                        QStringLiteral("Refresh-token lifetime in seconds."),
                                        QStringLiteral("seconds"), QStringLiteral("2592000"));
    const QCommandLineOption fastHash(QStringLiteral("fast-hash"),
                                      QStringLiteral("Hash passwords with libsodium's minimum limits (tests only)."));
    const QCommandLineOption keepRefreshTokens(QStringLiteral("keep-refresh-tokens"),
                                               QStringLiteral("Answer a refresh without a new refresh token."));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("A fault as JSON, as POST /__admin/faults takes it (repeatable)."),
                                   QStringLiteral("json"));
    parser.addOptions({listen, dataDir, seed, tunnelHost, tunnelPort, realityPublicKey, realityShortId,
                       realityServerName, realityFlow, accessTtl, refreshTtl, fastHash,
                       keepRefreshTokens, fault});
    parser.process(app);

    const QString listenText = parser.value(listen);
    // Splitting at the last colon handles IPv6. "[::1]:8443" gives the host "[::1]", which has its
    // brackets removed below, and the port 8443.
    const qsizetype colon = listenText.lastIndexOf(QLatin1Char(':'));
    QString hostText = listenText.left(colon);
    if (hostText.startsWith(QLatin1Char('[')) && hostText.endsWith(QLatin1Char(']')))
        hostText = hostText.mid(1, hostText.size() - 2);
    const QHostAddress address(hostText);
    bool portOk = false;
    const int port = listenText.mid(colon + 1).toInt(&portOk);
    // Port 0 is accepted on purpose, and the port actually bound is reported after listen().
    if (colon < 0 || address.isNull() || !portOk || port < 0 || port > 65535)
        return fail(QStringLiteral("--listen wants an IP address and a port, e.g. 127.0.0.1:8443"));
    if (!parser.isSet(dataDir))
        return fail(QStringLiteral("--data-dir is required"));
    const QString dir = QDir(parser.value(dataDir)).absolutePath();
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("cannot create %1").arg(dir));
    // The directory is restricted to its owner, since it holds the accounts, sessions and
    // certificates.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    AccountStore::Settings settings;
    settings.fastHash = parser.isSet(fastHash);
    // Rotation is on unless --keep-refresh-tokens is given, in which case a refresh answer has no
    // new refresh token.
    settings.rotateRefreshTokens = !parser.isSet(keepRefreshTokens);
    if (!readSeconds(parser, QStringLiteral("access-ttl"), &settings.accessTtl)
        || !readSeconds(parser, QStringLiteral("refresh-ttl"), &settings.refreshTtl))
        return fail(QStringLiteral("token lifetimes are whole seconds, at least 1"));
    ApiRoutes::Tunnel tunnel;
    tunnel.host = parser.value(tunnelHost);
    // A non-numeric port converts to 0 and is caught by the range check.
    tunnel.port = parser.value(tunnelPort).toInt();
    if (tunnel.port < 1 || tunnel.port > 65535)
        return fail(QStringLiteral("--tunnel-port must be 1 to 65535"));
    tunnel.realityPublicKey = parser.value(realityPublicKey);
    tunnel.realityShortId = parser.value(realityShortId);
    tunnel.realityServerName = parser.value(realityServerName);
    tunnel.flow = parser.value(realityFlow);
    if (const QString problem = realityProblem(tunnel); !problem.isEmpty())
        return fail(problem);

    QString error;
    AccountStore store(settings);
    if (!store.open(dir, parser.value(seed), &error))
        return fail(error);
    // The purchase store is given the account store, so the account store must be opened first.
    PurchaseStore purchases(store);
    if (!purchases.open(dir, QStringLiteral(":/seed/purchases.json"), &error))
        return fail(error);
    // Certificates are kept in the data directory, so a later run finds the same ones there.
    const std::optional<QSslConfiguration> tls = ensureServerTls(dir, &error);
    if (!tls)
        return fail(error);
    ReleaseStore releases;
    if (!releases.open(dir, QStringLiteral(":/seed/releases.json"), &error))
        return fail(error);

    DevServer server(store, purchases, releases, tunnel);
    for (const QString &json : parser.values(fault)) {
        // Text that is not a JSON object becomes an empty object. That object has no path, so it
        // reaches the error below rather than being skipped silently.
        const std::optional<Fault> parsed = Fault::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        if (!parsed)
            return fail(QStringLiteral("--fault needs a JSON object with a \"path\": %1").arg(json));
        // Faults from the command line go into the table before listening starts, so they apply
        // from the very first request.
        server.faults().add(*parsed);
    }
    // Only a warning is logged here. The admin routes themselves keep to loopback callers.
    if (!address.isLoopback())
        server.log(QStringLiteral("warning: serving beyond loopback; admin calls stay loopback-only"));

    // The TLS configuration is set before listen() so that the first connection is already served
    // over HTTPS.
    server.sslSetup(*tls);
    // listen() returns the bound port, so 0 means failure. With --listen port 0 it is the free
    // port that was picked.
    const quint16 boundPort = server.listen(address, quint16(port));
    if (boundPort == 0)
        return fail(QStringLiteral("cannot listen on %1").arg(listenText));

    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString())
        : address.toString();
    server.log(QStringLiteral("data in %1 (trust %1/ca.pem, release key %1/update-key.pub)").arg(dir));
    server.log(QStringLiteral("listening on https://%1:%2").arg(host).arg(boundPort));
    // Serving continues in the event loop until the process is stopped.
    return app.exec();
}
