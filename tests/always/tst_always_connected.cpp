// Staying connected the way a user meets it: the whole device through the real core to a real VLESS
// server in an "internet" namespace, tovra-netd in the client namespace, the keeper of the client
// and of tovra-tunnel on top. Outages are made with nft on the internet side; what leaves the
// client other than the tunnel is counted there. The keeper's figures are shortened settings.

#include "network_lab.h"
#include "tunnel_test_helpers.h"
#include "vless_server.h"

#include "tunnel/connection_keeper.h"
#include "tunnel/core_process_tunnel.h"
#include "tunnel/plugin_keeper_actions.h"
#include "tunnel/vless_link.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr quint16 kWebPort = 8080;

KeeperLimits keeperLimits()
{
    KeeperLimits limits;
    limits.stallAfter = 500ms;
    limits.silenceAfter = 1s;
    limits.healthProbeGap = 200ms;
    limits.fastProbeEvery = 300ms;
    limits.restartBackOff = {200ms, 400ms};
    return limits;
}

CoreProcessTunnelLimits tunnelLimits()
{
    CoreProcessTunnelLimits limits = fastTunnelLimits();
    limits.probeTimeout = 1500ms; // a probe that meets the outage gives up soon
    limits.statusTick = 100ms;
    return limits;
}

} // namespace

Q_DECLARE_METATYPE(KeeperCause)

class TestAlwaysConnected : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void outageIsNoticedAndOverWithTheKillSwitchHolding();
    void killedCoreComesBackAtTheSameProxyAddress();
    void stopDuringAnOutageEndsAtOnce();
    void leftoversOfAKilledClientAreReleasedAtStart_data();
    void leftoversOfAKilledClientAreReleasedAtStart();

private:
    // A web page fetched by a program that knows nothing of a proxy, from the client namespace.
    int fetch()
    {
        return m_network->client.run({u"curl"_s, u"-s"_s, u"--max-time"_s, u"2"_s,
                                      u"http://%1:%2/"_s.arg(lab::kInternetHost).arg(kWebPort)},
                                     nullptr, 10000);
    }
    // The internet side drops every packet to the VLESS server, or lets them through again.
    bool setOutage(bool on)
    {
        const QString rules = on ? uR"(table inet outage {
    chain input {
        type filter hook input priority -10; policy accept;
        tcp dport %1 drop
    }
})"_s.arg(m_vless->port())
                                 : u"delete table inet outage"_s;
        return lab::run(m_network->internet.exec() + QStringList{u"nft"_s, u"-f"_s, u"-"_s}, nullptr, 10000,
                        rules.toUtf8()) == 0;
    }
    void startHelper()
    {
        QFile::remove(m_socket);
        m_helper = std::make_unique<QProcess>();
        m_helper->setProcessChannelMode(QProcess::ForwardedChannels);
        m_helper->start(qEnvironmentVariable("TOVRA_NETD"), {u"--user"_s, u"0"_s, u"--socket"_s, m_socket});
    }
    // A whole-device tunnel with the kill switch, started, and its keeper watching.
    struct Kept
    {
        Kept(const QString &socket, const QString &dir, const QString &link, const QUrl &probe)
            : tunnel(tunnelLimits(), dir, nullptr, socket),
              actions(tunnel, startOptions(link), probe.toString()),
              keeper(actions, keeperLimits())
        {
            tunnel.setDnsResolver(lab::kInternetHost);
            tunnel.setKillSwitch(true);
            QObject::connect(&tunnel, &TunnelPlugin::statusChanged, &keeper, [this](const TunnelStatus &status) {
                if (!keeper.isRestarting())
                    keeper.onStatus(status);
            });
        }
        static TunnelStartOptions startOptions(const QString &link)
        {
            TunnelStartOptions options;
            options.remark = u"Lab"_s;
            options.config = vlessLinkToConfig(link);
            return options;
        }
        bool start()
        {
            const TunnelInitOptions init;
            if (!awaitError(tunnel.initializeVless(init)).isEmpty() || !awaitError(actions.start()).isEmpty())
                return false;
            keeper.start();
            return true;
        }
        CoreProcessTunnel tunnel;
        PluginKeeperActions actions;
        ConnectionKeeper keeper;
    };

    std::unique_ptr<lab::Network> m_network;
    std::unique_ptr<lab::Entered> m_inClient;
    QTemporaryDir m_dir;
    QString m_socket;
    QTcpServer m_web;
    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<QProcess> m_helper;
};

void TestAlwaysConnected::initTestCase()
{
    qRegisterMetaType<TunnelStatus>();
    qRegisterMetaType<KeeperCause>();
    const QString why = lab::Network::unavailableReason({u"ip"_s, u"nft"_s, u"curl"_s, u"v2ray"_s});
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    m_network = std::make_unique<lab::Network>();
    if (!m_network->isReady())
        QSKIP(qPrintable(u"network namespaces are not permitted here: "_s + m_network->errorString()));
    m_socket = m_dir.filePath(u"netd.sock"_s);
    {
        const lab::Entered inInternet(m_network->internet);
        QVERIFY(inInternet.isValid());
        QVERIFY(m_web.listen(QHostAddress::Any, kWebPort));
        m_vless = std::make_unique<VlessServerFixture>();
        m_vless->placeAt(lab::kServerHost, m_network->internet.exec());
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    }
    connect(&m_web, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_web.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    QVERIFY(lab::watchLeaks(*m_network, m_vless->port()));
    m_inClient = std::make_unique<lab::Entered>(m_network->client);
    QVERIFY(m_inClient->isValid());
}

void TestAlwaysConnected::init()
{
    if (!m_network)
        QSKIP("no network lab");
    startHelper();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_socket), 10000);
}

void TestAlwaysConnected::cleanup()
{
    if (m_network)
        setOutage(false);
    if (m_helper) {
        m_helper->terminate();
        m_helper->waitForFinished(10000);
        m_helper.reset();
    }
}

void TestAlwaysConnected::cleanupTestCase()
{
    m_inClient.reset();
    m_vless.reset();
    m_network.reset();
}

void TestAlwaysConnected::outageIsNoticedAndOverWithTheKillSwitchHolding()
{
    Kept kept(m_socket, m_dir.path(), m_vless->shareLink(), m_vless->probeUrl());
    QVERIFY(kept.start());
    QSignalSpy reconnecting(&kept.keeper, &ConnectionKeeper::reconnecting);
    QSignalSpy recovered(&kept.keeper, &ConnectionKeeper::recovered);
    QCOMPARE(fetch(), 0);

    QVERIFY(setOutage(true));
    lab::resetLeaks(*m_network);
    QElapsedTimer outage;
    outage.start();
    fetch(); // a user's request meets the outage: sent, nothing comes back
    QTRY_COMPARE_WITH_TIMEOUT(reconnecting.size(), 1, 10000);
    QVERIFY2(outage.elapsed() < 10000, qPrintable(QString::number(outage.elapsed())));
    QCOMPARE(reconnecting.first().first().value<KeeperCause>(), KeeperCause::TunnelDead);
    QVERIFY(fetch() != 0);
    QCOMPARE(lab::leakedPackets(*m_network), 0); // nothing went around the tunnel meanwhile

    QVERIFY(setOutage(false));
    QElapsedTimer back;
    back.start();
    QTRY_COMPARE_WITH_TIMEOUT(recovered.size(), 1, 5000);
    QVERIFY2(back.elapsed() < 5000, qPrintable(QString::number(back.elapsed())));
    QCOMPARE(fetch(), 0);
    QCOMPARE(lab::leakedPackets(*m_network), 0);

    kept.keeper.stop();
    QCOMPARE(awaitError(kept.actions.stop()), QString());
}

void TestAlwaysConnected::killedCoreComesBackAtTheSameProxyAddress()
{
    Kept kept(m_socket, m_dir.path(), m_vless->shareLink(), m_vless->probeUrl());
    QVERIFY(kept.start());
    QSignalSpy reconnecting(&kept.keeper, &ConnectionKeeper::reconnecting);
    QSignalSpy recovered(&kept.keeper, &ConnectionKeeper::recovered);
    const quint16 port = kept.tunnel.socksPort();
    QVERIFY(port != 0);

    lab::resetLeaks(*m_network);
    ::kill(pid_t(kept.tunnel.corePid()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(reconnecting.size(), 1, 5000);
    QCOMPARE(reconnecting.first().first().value<KeeperCause>(), KeeperCause::CoreDied);
    fetch(); // meets the kill switch until the core is back
    QTRY_COMPARE_WITH_TIMEOUT(recovered.size(), 1, 10000);
    QCOMPARE(kept.tunnel.socksPort(), port);
    QCOMPARE(fetch(), 0);
    QCOMPARE(lab::leakedPackets(*m_network), 0);

    kept.keeper.stop();
    QCOMPARE(awaitError(kept.actions.stop()), QString());
}

void TestAlwaysConnected::stopDuringAnOutageEndsAtOnce()
{
    Kept kept(m_socket, m_dir.path(), m_vless->shareLink(), m_vless->probeUrl());
    QVERIFY(kept.start());
    QSignalSpy reconnecting(&kept.keeper, &ConnectionKeeper::reconnecting);
    QVERIFY(setOutage(true));
    fetch();
    QTRY_COMPARE_WITH_TIMEOUT(reconnecting.size(), 1, 10000);
    // A probe is in flight or about to be: the stop must not wait for it.
    QElapsedTimer clock;
    clock.start();
    kept.keeper.stop();
    kept.tunnel.cancelDelayProbes();
    QCOMPARE(awaitError(kept.actions.stop()), QString());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(setOutage(false));
    QCOMPARE(fetch(), 0); // the kill switch went with the stop
}

void TestAlwaysConnected::leftoversOfAKilledClientAreReleasedAtStart_data()
{
    QTest::addColumn<bool>("killSwitch");
    QTest::newRow("kill switch off") << false;
    QTest::newRow("kill switch on") << true;
}

// A client killed outright while connected; the next start releases what it left, except that a
// kill switch keeps the device blocked until the user connects or disconnects.
void TestAlwaysConnected::leftoversOfAKilledClientAreReleasedAtStart()
{
    QFETCH(bool, killSwitch);
    QTemporaryDir data;
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TOVRA_NETD_SOCKET"_s, m_socket);
    environment.insert(u"TOVRA_DATA_DIR"_s, data.path());
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray said;
    connect(&client, &QProcess::readyRead, this, [&] { said += client.readAll(); });
    QStringList arguments{u"run"_s, m_vless->shareLink(), u"--whole-device"_s, u"--dns"_s, lab::kInternetHost,
                          u"--url"_s, m_vless->probeUrl().toString()};
    if (killSwitch)
        arguments << u"--kill-switch"_s;
    client.start(qEnvironmentVariable("TOVRA_TUNNEL_TOOL"), arguments);
    QTRY_VERIFY2_WITH_TIMEOUT(said.contains("Press Ctrl+C"), said.constData(), 15000);
    QCOMPARE(fetch(), 0);
    ::kill(pid_t(client.processId()), SIGKILL);
    QVERIFY(client.waitForFinished(5000));

    // The next start, before anything is connected.
    CoreProcessTunnel next(tunnelLimits(), data.path(), nullptr, m_socket);
    next.setKillSwitch(killSwitch); // the preference, applied at start
    QCOMPARE(next.leftBlocked(), killSwitch);
    if (!killSwitch) {
        QCOMPARE(fetch(), 0);
        QVERIFY(!QFile::exists(next.runMarkerPath()));
        return;
    }
    lab::resetLeaks(*m_network);
    QVERIFY(fetch() != 0);
    QCOMPARE(lab::leakedPackets(*m_network), 0);
    // The user disconnects: the block lifts.
    QSignalSpy blocked(&next, &TunnelPlugin::leftBlockedChanged);
    QCOMPARE(awaitError(next.stopVless()), QString());
    QCOMPARE(next.leftBlocked(), false);
    QCOMPARE(blocked.size(), 1);
    QCOMPARE(fetch(), 0);
    QVERIFY(!QFile::exists(next.runMarkerPath()));
}

QTEST_GUILESS_MAIN(TestAlwaysConnected)
#include "tst_always_connected.moc"
