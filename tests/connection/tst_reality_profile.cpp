// The development service points its profiles at a REALITY server when given its parameters: the
// share links it hands out carry them, and the client's converter turns them into the core's
// REALITY settings. Without them the links stay plain VLESS.

#include "dev_service.h"
#include "tunnel/vless_link.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The public key every valid row passes to the service and expects back unchanged, both in the
// client's REALITY settings and in each entry's public_key field.
const QString kKey = u"Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw"_s;

// One call to the service, waited for; the JSON answer or nothing.
std::optional<QJsonObject> call(const DevService &service, const QByteArray &method, const QString &path,
                                const QByteArray &token = {}, const QJsonObject &body = {})
{
    // A manager for this call alone; nothing runs the request except the local event loop below,
    // so the function blocks until the reply finishes or times out.
    QNetworkAccessManager network;
    QNetworkRequest request(service.baseUrl().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Only calls after login carry a bearer token; the login call itself passes none.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    // The service's own CA certificates are added to the defaults so its TLS certificate verifies;
    // without them the reply ends in an SSL error and the call yields nothing.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(service.caCertificates());
    request.setSslConfiguration(ssl);
    // A stalled service aborts the transfer after 15 seconds, which ends the reply with an error,
    // so the event loop below cannot wait forever.
    request.setTransferTimeout(15'000);
    // The reply is declared after the manager and so is destroyed before it when the function
    // returns.
    std::unique_ptr<QNetworkReply> reply(
        network.sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    QEventLoop loop;
    // Connected before the loop starts, so the finished signal is what ends the loop.
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Network failures and HTTP error statuses both end here as no answer.
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    // A body that is not a JSON object gives an empty object here, not an absent answer.
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// The demo account's VPN profile entries.
QJsonArray profileEntries(const DevService &service)
{
    const DevService::Account account = service.demoAccount();
    // Logging in needs no token; its answer holds the token for the next call.
    const auto login = call(service, "POST", u"/api/v1/auth/login"_s, {},
                            {{u"email"_s, account.email}, {u"password"_s, account.password}});
    // A failed login gives an empty list, which the test's check for entries then reports.
    if (!login)
        return {};
    // A missing access_token gives an empty token, and the next call then goes out without an
    // Authorization header.
    const QByteArray token = login->value(u"access_token"_s).toString().toUtf8();
    const auto profile = call(service, "GET", u"/api/v1/vpn/config"_s, token);
    // The profile's servers array; a failed call or a missing key gives an empty list.
    return profile ? profile->value(u"servers"_s).toArray() : QJsonArray();
}

} // namespace

// Each row starts its own development service with a different set of REALITY options and follows
// every profile entry through the client's link parser and configuration builder.
class TestRealityProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linksCarryTheServersParameters_data()
    {
        // Options are appended to the service's arguments after the fixed tunnel host and port.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QJsonObject>("stream");  // the streamSettings the client builds
        QTest::addColumn<QString>("flow");         // the user's flow in that configuration

        // Without options the stream has security none and no realitySettings at all, and the user
        // has an empty flow.
        QTest::newRow("no REALITY options: plain VLESS as before")
            << QStringList{} << QJsonObject{{u"network"_s, u"tcp"_s}, {u"security"_s, u"none"_s}} << QString();
        // The fingerprint is expected as chrome although no option sets it, so it comes from the
        // service or the converter on its own.
        QTest::newRow("key, short id, server name and flow")
            << QStringList{u"--reality-public-key"_s, kKey, u"--reality-short-id"_s, u"6ba85179e30d4fc2"_s,
                           u"--reality-server-name"_s, u"www.example.com"_s, u"--reality-flow"_s, u"xtls-rprx-vision"_s}
            << QJsonObject{{u"network"_s, u"tcp"_s}, {u"security"_s, u"reality"_s},
                           {u"realitySettings"_s, QJsonObject{{u"publicKey"_s, kKey}, {u"shortId"_s, u"6ba85179e30d4fc2"_s},
                                                              {u"serverName"_s, u"www.example.com"_s},
                                                              {u"fingerprint"_s, u"chrome"_s}}}}
            << u"xtls-rprx-vision"_s;
        // Without a short id, shortId is still present, as an empty string; without a flow option
        // the flow stays empty.
        QTest::newRow("key and server name only")
            << QStringList{u"--reality-public-key"_s, kKey, u"--reality-server-name"_s, u"www.example.com"_s}
            << QJsonObject{{u"network"_s, u"tcp"_s}, {u"security"_s, u"reality"_s},
                           {u"realitySettings"_s, QJsonObject{{u"publicKey"_s, kKey}, {u"shortId"_s, QString()},
                                                              {u"serverName"_s, u"www.example.com"_s},
                                                              {u"fingerprint"_s, u"chrome"_s}}}}
            << QString();
    }

    void linksCarryTheServersParameters()
    {
        QFETCH(QStringList, options);
        QFETCH(QJsonObject, stream);
        QFETCH(QString, flow);
        // The tunnel host and port are the same in every row, so the address and port checks below
        // do not depend on the REALITY options.
        DevService service(DevService::Options{
            .extraArguments = QStringList{u"--tunnel-host"_s, u"vpn.example.net"_s, u"--tunnel-port"_s, u"8443"_s} + options});
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));

        const QJsonArray entries = profileEntries(service);
        QVERIFY(!entries.isEmpty());
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            // Every entry names its protocol vless-reality, also in the plain VLESS row, so the
            // protocol name alone does not tell the two apart.
            QCOMPARE(entry.value(u"protocol"_s).toString(), u"vless-reality"_s);
            // The link is parsed and turned into the core's configuration, whose first outbound is
            // the proxy being checked.
            const QJsonObject proxy = buildXrayConfig(parseVlessLink(entry.value(u"link"_s).toString()))
                                          .value(u"outbounds"_s).toArray().first().toObject();
            // The whole streamSettings object is compared, so any extra or missing key fails the
            // row.
            QCOMPARE(proxy.value(u"streamSettings"_s).toObject(), stream);
            const QJsonObject server = proxy.value(u"settings"_s).toObject().value(u"vnext"_s).toArray().first().toObject();
            QCOMPARE(server.value(u"address"_s).toString(), u"vpn.example.net"_s);
            QCOMPARE(server.value(u"port"_s).toInt(), 8443);
            QCOMPARE(server.value(u"users"_s).toArray().first().toObject().value(u"flow"_s).toString(), flow);
            // The entry's own fields say the same as its link.
            const QJsonObject reality = stream.value(u"realitySettings"_s).toObject();
            QCOMPARE(entry.value(u"public_key"_s).toString(), reality.value(u"publicKey"_s).toString());
            QCOMPARE(entry.value(u"params"_s).toObject().value(u"security"_s).toString(),
                     stream.value(u"security"_s).toString());
        }
    }

    // Each row holds options the service must refuse, and a piece of the message it must print on
    // standard error.
    void malformedOptionsAreRefusedAtStart_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // The same key but ending in a character of standard base64, which the option does not
        // accept.
        QTest::newRow("key in standard base64")
            << QStringList{u"--reality-public-key"_s, u"Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnA+"_s,
                           u"--reality-server-name"_s, u"a.com"_s}
            << u"--reality-public-key wants"_s;
        // A short id of three hex digits, an odd length.
        QTest::newRow("odd short id")
            << QStringList{u"--reality-public-key"_s, kKey, u"--reality-server-name"_s, u"a.com"_s,
                           u"--reality-short-id"_s, u"abc"_s}
            << u"--reality-short-id wants"_s;
        // A key alone is refused: the server name is required with it.
        QTest::newRow("no server name") << QStringList{u"--reality-public-key"_s, kKey}
                                        << u"--reality-server-name is required"_s;
        // Flow alone is refused: it needs a key.
        QTest::newRow("flow without a key") << QStringList{u"--reality-flow"_s, u"xtls-rprx-vision"_s}
                                            << u"need --reality-public-key"_s;
    }

    // Starts the service binary directly rather than through DevService, because here it is
    // expected to exit instead of serving.
    void malformedOptionsAreRefusedAtStart()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir data;
        QProcess service;
        // Port 0 and a fresh data directory keep each start apart from any other; the binary is
        // found under the directory named by TOVRA_BINARY_DIR.
        service.start(qEnvironmentVariable("TOVRA_BINARY_DIR") + u"/devservice/tovra-devservice"_s,
                      QStringList{u"--listen"_s, u"127.0.0.1:0"_s, u"--data-dir"_s, data.path()} + options);
        // A service that accepted the options would keep running, so the test fails here after 30
        // seconds.
        QVERIFY(service.waitForFinished(30'000));
        QCOMPARE(service.exitCode(), 1);
        const QString error = QString::fromUtf8(service.readAllStandardError());
        // Only a piece of the message is matched, so the rest of its wording may change.
        QVERIFY2(error.contains(message), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestRealityProfile)
#include "tst_reality_profile.moc"
