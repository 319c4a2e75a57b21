// What the real tunnel (the core-process tunnel with Debian's v2ray, a VLESS server on loopback)
// must keep doing: only a 204 through it proves a connection, the core's SOCKS inbound listens on
// loopback whatever the configuration says, upload and download are counted the right way round,
// and the gRPC transport is allowed from V2Ray 4.36 on.

#include "tunnel_test_helpers.h"
#include "vless_server.h"
#include "vpn_harness.h"

#include "cubit/vpn/vpn_cubit.h"
#include "tunnel/core_process_tunnel.h"
#include "tunnel/tunnel_core.h"
#include "tunnel/vless_link.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Short limits: the tests never wait for the production figures.
constexpr CoreProcessTunnelLimits kLimits{.probeTimeout = 3s, .stopGracePeriod = 500ms, .statusTick = 50ms,
                                          .startTimeout = 10s};

// Checks the core-process tunnel against a real core and a loopback VLESS server. Each test builds
// its own server fixture and tunnel under the short limits in kLimits, with keys kept in one
// temporary directory. Every test calls initializeVless and then startVless with a configuration
// wrapped by startOptions; an empty string from awaitError means the step succeeded.
// PortalEndpoint stands in for a network that answers everything with 200, and
// listeningAddressesOf reads Linux /proc to find where the core process listens. The whole case is
// skipped when the core program is not installed.
TunnelStartOptions startOptions(const QString &config)
{
    return TunnelStartOptions{.remark = u"Loopback"_s, .config = config, .disconnectButtonName = u"Disconnect"_s};
}

// Answers every request with 200 and a page, as a captive portal or a hijacking proxy does.
class PortalEndpoint
{
public:
    // Every accepted socket answers its first readable data with the same 200 page and then
    // closes. The request is read and discarded, so any path gets the portal page.
    PortalEndpoint()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 24\r\n"
                                  "Connection: close\r\n\r\n<html>Sign in here</html>");
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return u"http://127.0.0.1:%1/generate_204"_s.arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// The local addresses a process listens on, from the sockets it holds (Linux /proc).
QStringList listeningAddressesOf(qint64 pid)
{
    // First collects the inode numbers of the process's sockets: a descriptor link that reads
    // socket:[N] yields N.
    QSet<QString> inodes;
    const QDir fds(u"/proc/%1/fd"_s.arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(u"socket:["_s))
            inodes.insert(target.section(u'[', 1).chopped(1));
    }
    QStringList addresses;
    // Then scans both kernel TCP tables for listening rows whose inode belongs to one of those
    // sockets. A table that cannot be opened is skipped.
    for (const QString &table : {u"/proc/net/tcp"_s, u"/proc/net/tcp6"_s}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // header
        while (!file.atEnd()) {
            // After simplifying the line, field 1 is the local address:port in hex, field 3 the
            // state and field 9 the inode.
            const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(u' ');
            if (fields.size() < 10 || fields[3] != u"0A" || !inodes.contains(fields[9]))
                continue; // 0A: listening
            // The address as the kernel prints it: 32-bit words in this machine's byte order.
            const QString hex = fields[1].section(u':', 0, 0);
            // The port is plain hex: 0438 gives 1080.
            const quint16 port = quint16(fields[1].section(u':', 1).toUInt(nullptr, 16));
            QByteArray bytes;
            for (qsizetype word = 0; word < hex.size(); word += 8) {
                const quint32 value = hex.mid(word, 8).toUInt(nullptr, 16);
                bytes.append(reinterpret_cast<const char *>(&value), 4);
            }
            QHostAddress address;
            // Eight hex digits make four bytes, an IPv4 row. Thirty-two digits make the sixteen
            // bytes of an IPv6 row, put into network order by the same copying.
            if (bytes.size() == 4) {
                address = QHostAddress(qFromBigEndian<quint32>(bytes.constData()));
            } else {
                Q_IPV6ADDR ipv6;
                memcpy(ipv6.c, bytes.constData(), 16);
                address = QHostAddress(ipv6);
            }
            // Printed as address:port, so IPv6 loopback reads ::1:port, which the loopback check
            // below relies on.
            addresses.append(u"%1:%2"_s.arg(address.toString()).arg(port));
        }
    }
    return addresses;
}

} // namespace

class TestTunnelGuarantees : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the tunnel's keys, shared by every test in the case.
    QTemporaryDir m_keys;

private Q_SLOTS:
    void initTestCase()
    {
        // Without the core program nothing here can run, so the whole case is skipped.
        if (VlessServerFixture::v2rayProgram().isEmpty())
            QSKIP("v2ray is not installed");
        // Registration lets QSignalSpy hold TunnelStatus values and lets tests read them back with
        // value<TunnelStatus>().
        qRegisterMetaType<TunnelStatus>();
    }

    void anAnswerOtherThan204IsNoProof()
    {
        VlessServerFixture vless;
        QVERIFY2(vless.start(), qPrintable(vless.errorString()));
        PortalEndpoint portal;
        CoreProcessTunnel tunnel(kLimits, m_keys.path());
        QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
        QCOMPARE(awaitError(tunnel.startVless(startOptions(vlessLinkToConfig(vless.shareLink())))), QString());
        // Through the tunnel, the portal's 200 yields -1, meaning no delay. The same tunnel gives
        // a real delay against the fixture's probe URL, so the -1 comes from the answer, not from
        // a broken tunnel.
        QCOMPARE(await(tunnel.getConnectedServerDelay(portal.url())).value, std::optional<int>(-1));
        QVERIFY(*await(tunnel.getConnectedServerDelay(vless.probeUrl().toString())).value >= 0);
    }

    void aConnectionBehindAPortalNeverBecomesConnected()
    {
        DevService seed;
        // The seed service is used only for the demo account's id, which the VLESS fixture is
        // given. The real service then starts with the fixture's arguments.
        VlessServerFixture vless({seed.demoAccount().id});
        QVERIFY2(vless.start(), qPrintable(vless.errorString()));
        DevService service(DevService::Options{
            .extraArguments = vless.devServiceArguments()});
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        vpntest::SignedInApi api(service);
        QVERIFY(api.signIn(service.demoAccount()));
        PortalEndpoint portal;
        CoreProcessTunnel tunnel(kLimits, m_keys.path());
        // The cubit verifies against the portal URL, with two attempts 50 ms apart and a 5 s probe
        // limit each, so verification can only fail.
        VpnCubit vpn(api.api, tunnel, VpnVerifyLimits{.attempts = 2, .pause = 50ms, .probeTimeout = 5s}, portal.url());
        QList<VpnStatus> statuses;
        // Every state change is recorded, to prove that connected was never passed through and was
        // not merely absent at the end.
        vpn.listen([&](const VpnState &, const VpnState &current) { statuses.append(current.status); });

        vpn.selectServer(ServerModel{.id = u"kr-seoul-1"_s, .name = u"Seoul 1"_s}.toVpnServer());
        vpn.toggleConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!vpn.message().isEmpty(), 30'000);
        QCOMPARE(vpn.status(), VpnStatus::disconnected);
        QVERIFY(!statuses.contains(VpnStatus::connected));
        QCOMPARE(vpn.message(), u"Connected to the server, but no internet traffic got through. Try another server."_s);
        // The failed verification must also stop the core process, reported as a pid of 0.
        QTRY_COMPARE(tunnel.corePid(), 0);
    }

    void socksInboundListensOnLoopbackOnly_data()
    {
        QTest::addColumn<QJsonObject>("inbound");
        QTest::newRow("all IPv4 addresses") << QJsonObject{{"protocol", "socks"}, {"listen", "0.0.0.0"}, {"port", 1080}};
        QTest::newRow("all addresses") << QJsonObject{{"protocol", "socks"}, {"listen", "::"}, {"port", 1080}};
        QTest::newRow("no listen") << QJsonObject{{"protocol", "socks"}, {"port", 1080}};
        // An empty object stands for a configuration whose inbound list is empty.
        QTest::newRow("no inbound at all") << QJsonObject{};
    }

    void socksInboundListensOnLoopbackOnly()
    {
        QFETCH(QJsonObject, inbound);
        VlessServerFixture vless;
        QVERIFY2(vless.start(), qPrintable(vless.errorString()));
        QJsonObject config = QJsonDocument::fromJson(vlessLinkToConfig(vless.shareLink()).toUtf8()).object();
        // The row's inbound replaces the generated one, so the tunnel must keep to loopback even
        // when the configuration asks for another address or names none.
        config.insert(u"inbounds"_s, inbound.isEmpty() ? QJsonArray{} : QJsonArray{inbound});
        CoreProcessTunnel tunnel(kLimits, m_keys.path());
        QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
        QCOMPARE(awaitError(tunnel.startVless(startOptions(QString::fromUtf8(QJsonDocument(config).toJson())))), QString());

        const QStringList listening = listeningAddressesOf(tunnel.corePid());
        // An empty list would let the loop below pass without checking anything, so at least one
        // listening socket is required.
        QVERIFY2(!listening.isEmpty(), "the core listens nowhere");
        for (const QString &address : listening)
            QVERIFY2(address.startsWith(u"127."_s) || address.startsWith(u"::1:"_s), qPrintable(address));
        // Nobody elsewhere reaches the proxy programs use either.
        for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
            // Only non-loopback IPv4 addresses are tried, and each connection to the SOCKS port
            // must fail within 2 s.
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QTcpSocket outsider;
            outsider.connectToHost(address, tunnel.socksPort());
            QVERIFY2(!outsider.waitForConnected(2000), qPrintable(address.toString()));
        }
        // The tunnel still carries traffic, so the loopback-only inbound still works.
        QVERIFY(*await(tunnel.getConnectedServerDelay(vless.probeUrl().toString())).value >= 0);
    }

    void uploadAndDownloadAreCountedTheRightWayRound()
    {
        // Upload is three times the download, so totals or rates that were swapped would stand
        // out.
        constexpr qint64 up = 3'000'000;
        constexpr qint64 down = 1'000'000;
        VlessServerFixture vless;
        QVERIFY2(vless.start(), qPrintable(vless.errorString()));
        // Takes `up` bytes, then sends `down` bytes back.
        QTcpServer sink;
        QVERIFY(sink.listen(QHostAddress::LocalHost, 0));
        qint64 received = 0;
        // QPointer, because the socket is known only once the tunneled connection reaches the
        // sink. The handlers capture locals by reference, and those stay alive for the whole test.
        QPointer<QTcpSocket> peer;
        QObject::connect(&sink, &QTcpServer::newConnection, &sink, [&] {
            peer = sink.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [&] { received += peer->readAll().size(); });
        });

        CoreProcessTunnel tunnel(kLimits, m_keys.path());
        // The spy records every status the tunnel emits; the speeds and totals below are read from
        // it.
        QSignalSpy events(&tunnel, &TunnelPlugin::statusChanged);
        QCOMPARE(awaitError(tunnel.initializeVless({})), QString());
        QCOMPARE(awaitError(tunnel.startVless(startOptions(vlessLinkToConfig(vless.shareLink())))), QString());
        QTcpSocket client;
        client.setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, u"127.0.0.1"_s, tunnel.socksPort()));
        client.connectToHost(u"127.0.0.1"_s, sink.serverPort());
        QVERIFY(client.waitForConnected(10'000));

        // Returns the latest emitted status; it needs at least one recorded event, which the waits
        // around it give time to arrive.
        const auto status = [&] { return events.last().at(0).value<TunnelStatus>(); };
        // Returns the highest upload and download speeds among the events from index from onward,
        // so each phase is judged only by its own events.
        const auto peakSpeeds = [&](qsizetype from) {
            std::pair<qint64, qint64> peak{0, 0};
            for (qsizetype i = from; i < events.size(); ++i) {
                const auto event = events.at(i).at(0).value<TunnelStatus>();
                peak = {std::max(peak.first, event.uploadSpeed), std::max(peak.second, event.downloadSpeed)};
            }
            return peak;
        };

        // Phase one: send the upload bytes, then wait until the sink has all of them and the
        // tunnel's upload total has caught up.
        qsizetype phase = events.size();
        client.write(QByteArray(up, 'u'));
        QTRY_COMPARE_WITH_TIMEOUT(received, up, 20'000);
        QTRY_VERIFY(status().uploadTotal >= up);
        const auto [upPeakWhileSending, downPeakWhileSending] = peakSpeeds(phase);

        // Phase two counts events from here on. peer is set, because the sink has already received
        // the upload on that connection.
        phase = events.size();
        qint64 got = 0;
        QObject::connect(&client, &QTcpSocket::readyRead, &client, [&] { got += client.readAll().size(); });
        peer->write(QByteArray(down, 'd'));
        QTRY_COMPARE_WITH_TIMEOUT(got, down, 20'000);
        QTRY_VERIFY(status().downloadTotal >= down);
        const auto [upPeakWhileReceiving, downPeakWhileReceiving] = peakSpeeds(phase);

        // Totals: the payload plus a few bytes of SOCKS greeting each way.
        QVERIFY2(status().uploadTotal < up + 1024, qPrintable(QString::number(status().uploadTotal)));
        QVERIFY2(status().downloadTotal < down + 1024, qPrintable(QString::number(status().downloadTotal)));
        // Rates follow the traffic of the moment.
        QVERIFY(upPeakWhileSending > downPeakWhileSending);
        QVERIFY(downPeakWhileReceiving > upPeakWhileReceiving);
    }

    void grpcNeedsV2Ray436_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("refused");
        QTest::newRow("V2Ray 4.34") << QByteArray("V2Ray 4.34.0 (V2Fly, a community-driven edition of V2Ray.) Custom") << true;
        QTest::newRow("V2Ray 4.35") << QByteArray("V2Ray 4.35.1 (V2Fly, a community-driven edition of V2Ray.) Custom") << true;
        QTest::newRow("V2Ray 4.36") << QByteArray("V2Ray 4.36.0 (V2Fly, a community-driven edition of V2Ray.) Custom") << false;
        QTest::newRow("V2Ray 4.45") << QByteArray("V2Ray 4.45.2 (V2Fly, a community-driven edition of V2Ray.) Custom") << false;
        QTest::newRow("Xray") << QByteArray("Xray 1.8.4 (Xray, Penetrates Everything.) Custom") << false;
    }

    void grpcNeedsV2Ray436()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, refused);
        // Two configurations built from share links with fresh UUIDs on a loopback address.
        // Nothing connects; they are only inspected.
        const QJsonObject grpc = QJsonDocument::fromJson(
            vlessLinkToConfig(u"vless://%1@127.0.0.1:9?security=tls&type=grpc&serviceName=s"_s
                                  .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))).toUtf8()).object();
        const QJsonObject tcp = QJsonDocument::fromJson(
            vlessLinkToConfig(u"vless://%1@127.0.0.1:9?security=tls&type=tcp"_s
                                  .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))).toUtf8()).object();
        // The core is identified from its version banner alone. Banners below 4.36 must refuse
        // gRPC by naming it, while later ones and the other core's banner accept it.
        const TunnelCore core = TunnelCore::identify(u"core"_s, version);
        QCOMPARE(core.unsupportedFeature(grpc).contains(u"gRPC"_s), refused);
        // Plain TCP is accepted under every banner, shown by an empty answer.
        QCOMPARE(core.unsupportedFeature(tcp), QString());
    }
};

QTEST_GUILESS_MAIN(TestTunnelGuarantees)
#include "tst_tunnel_guarantees.moc"
