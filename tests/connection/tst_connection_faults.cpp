// Faults of the connection against the real parts: the development service over HTTPS, Debian's
// v2ray as the VLESS server on loopback, and the core-process tunnel running a real core. The
// tunnel's own time limits are set far above what any check here waits for, so a check passes
// only when the fault is gone, never because a limit ran out.

#include "root/tovra_vpn_app.h"
#include "dev_service.h"
#include "tunnel/core_process_tunnel.h"
#include "tunnel/vless_link.h"
#include "vless_server.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What "at once" means here: well above what a loaded machine needs, far below every limit.
constexpr int kPromptMs = 10'000;
constexpr std::chrono::milliseconds kLongLimit = 300s;

// A connectivity address that takes the request and never answers: a probe to it hangs.
class SilentEndpoint
{
public:
    SilentEndpoint()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (socket->readAll().contains("\r\n\r\n"))
                        ++m_requests;
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/generate_204"_s.arg(m_server.serverPort())); }
    int requests() const { return m_requests; }

private:
    QTcpServer m_server;
    int m_requests = 0;
};

// Everything the client writes to its log while a test runs.
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

bool logContains(const QString &text)
{
    return std::any_of(g_log.begin(), g_log.end(), [&](const QString &line) { return line.contains(text); });
}

// Starts the tunnel with `config` and puts the failure into `error` (a start that succeeds leaves
// it empty).
QCoro::Task<> startFailure(CoreProcessTunnel &tunnel, QString config, QString &error)
{
    try {
        const TunnelInitOptions init; // named: gcc 12 destroys a braced temporary in co_await twice
        co_await tunnel.initializeVless(init);
        TunnelStartOptions options;
        options.config = config;
        co_await tunnel.startVless(options);
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
}

} // namespace

class TestConnectionFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_profile; // a fresh user per test: no session left from the last
    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<SilentEndpoint> m_silent;
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<TovraVpnApp> m_app;
    CoreProcessTunnel *m_tunnel = nullptr;
    QtMessageHandler m_previousHandler = nullptr;

    VpnCubit *vpn() { return m_app->vpn(); }

    // The client as the application wires it, signed in with the Seoul server selected, proving
    // its tunnels at `connectivity`. What went wrong, or nothing.
    QString startSignedIn(const QUrl &connectivity)
    {
        qputenv("TOVRA_CONNECTIVITY_URL", connectivity.toString().toUtf8());
        auto tunnel = std::make_unique<CoreProcessTunnel>(
            CoreProcessTunnelLimits{.probeTimeout = kLongLimit, .statusTick = 250ms, .startTimeout = kLongLimit},
            m_profile->path());
        m_tunnel = tunnel.get();
        m_app = std::make_unique<TovraVpnApp>(m_profile->filePath(u"preferences.ini"_s), std::move(tunnel));
        m_app->locale();
        m_app->gate(); // the sign-out resets

        const DevService::Account account = m_service->demoAccount();
        m_app->auth()->login(account.email, account.password);
        if (!QTest::qWaitFor([&] { return m_app->auth()->status() == AuthStatus::authenticated; }, 15'000))
            return u"no sign-in"_s;
        m_app->servers()->load();
        if (!QTest::qWaitFor([&] { return m_app->servers()->status() == LoadStatus::success; }, 15'000))
            return u"no server list"_s;
        for (const VpnServer &server : m_app->servers()->state().servers) {
            if (server.idText() == u"kr-seoul-1")
                vpn()->selectServer(server);
        }
        return vpn()->selectedServer().idText() == u"kr-seoul-1" ? QString() : u"Seoul not selected"_s;
    }

    // Connects while the connectivity address stays silent: the delay probe hangs in the tunnel.
    bool connectIntoAHangingProbe()
    {
        const int before = m_silent->requests();
        vpn()->toggleConnection();
        return QTest::qWaitFor([&] { return m_silent->requests() > before; }, 30'000)
            && vpn()->status() == VpnStatus::connecting && m_tunnel->corePid() > 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (VlessServerFixture::v2rayProgram().isEmpty())
            QSKIP("v2ray is not installed");
        DevService seedReader; // only for the seed's user ids
        m_vless = std::make_unique<VlessServerFixture>(QStringList{seedReader.demoAccount().id});
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
        m_silent = std::make_unique<SilentEndpoint>();
        m_previousHandler = qInstallMessageHandler(collect);
    }

    void cleanupTestCase() { qInstallMessageHandler(m_previousHandler); }

    void init()
    {
        g_log.clear();
        m_profile = std::make_unique<QTemporaryDir>();
        QVERIFY(m_profile->isValid());
        qputenv("TOVRA_DATA_DIR", QFile::encodeName(m_profile->path()));
        m_service = std::make_unique<DevService>(DevService::Options{
            .extraArguments = m_vless->devServiceArguments()});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            for (const QString &line : std::as_const(g_log))
                std::fprintf(stderr, "log: %s\n", qPrintable(line));
        }
        m_app.reset();
        m_service.reset();
        qunsetenv("TOVRA_CORE");
    }

    // A core that dies while its tunnel is being proven takes the probe with it: the next connect
    // does not wait for that probe's time limit before its own core starts.
    void nextConnectAfterCoreDiedMidProbeStartsAtOnce()
    {
        QCOMPARE(startSignedIn(m_silent->url()), QString());
        QVERIFY(connectIntoAHangingProbe());
        const qint64 killed = m_tunnel->corePid();
        QVERIFY(::kill(pid_t(killed), SIGKILL) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(vpn()->status(), VpnStatus::disconnected, kPromptMs);

        const int probes = m_silent->requests();
        vpn()->toggleConnection();
        QTRY_VERIFY_WITH_TIMEOUT(m_tunnel->corePid() > 0 && m_tunnel->corePid() != killed, kPromptMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_silent->requests() > probes, kPromptMs); // and it is being proven
    }

    // A user who asks to stop sees the stop begin at once, also while a probe hangs.
    void stopDoesNotWaitBehindAHangingProbe_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("disconnect (also the tray's Quit)") << "disconnect";
        QTest::newRow("sign-out") << "sign-out";
        QTest::newRow("the application ends") << "close";
    }

    void stopDoesNotWaitBehindAHangingProbe()
    {
        QFETCH(QString, action);
        QCOMPARE(startSignedIn(m_silent->url()), QString());
        QVERIFY(connectIntoAHangingProbe());

        if (action == u"disconnect")
            vpn()->disconnect();
        else if (action == u"sign-out")
            m_app->auth()->signOut();
        else
            vpn()->close();
        QTRY_COMPARE_WITH_TIMEOUT(m_tunnel->corePid(), qint64(0), kPromptMs);
        if (action != u"close") {
            QTRY_COMPARE_WITH_TIMEOUT(vpn()->status(), VpnStatus::disconnected, kPromptMs);
            QCOMPARE(vpn()->message(), QString()); // the cancelled probe is no failure
        }
    }

    // A core that cannot be executed fails the connect at once, with its reason in the log.
    void coreThatCannotRunFailsAtOnce_data()
    {
        QTest::addColumn<bool>("removedAfterAConnect");
        QTest::newRow("missing from the start") << false;
        QTest::newRow("removed after a connect") << true;
    }

    void coreThatCannotRunFailsAtOnce()
    {
        QFETCH(bool, removedAfterAConnect);
        QTemporaryDir bin;
        const QString core = bin.filePath(u"v2ray"_s);
        if (removedAfterAConnect)
            QVERIFY(QFile::link(VlessServerFixture::v2rayProgram(), core));
        qputenv("TOVRA_CORE", QFile::encodeName(core));
        QCOMPARE(startSignedIn(m_vless->probeUrl()), QString());
        if (removedAfterAConnect) {
            vpn()->toggleConnection();
            QTRY_COMPARE_WITH_TIMEOUT(vpn()->status(), VpnStatus::connected, 20'000);
            vpn()->disconnect();
            QTRY_COMPARE(vpn()->status(), VpnStatus::disconnected);
            QVERIFY(QFile::remove(core));
        }

        g_log.clear();
        vpn()->toggleConnection();
        QCOMPARE(vpn()->status(), VpnStatus::connecting);
        QTRY_COMPARE_WITH_TIMEOUT(vpn()->status(), VpnStatus::disconnected, kPromptMs);
        QVERIFY(!vpn()->message().isEmpty());
        QVERIFY(logContains(u"Cannot run the tunnel core "_s + core));
    }

    // Where the user went stays out of the client's log, also when the core's last words are logged.
    void noTrafficLineReachesTheLog()
    {
        QCOMPARE(startSignedIn(m_vless->probeUrl()), QString());
        vpn()->toggleConnection();
        QTRY_COMPARE_WITH_TIMEOUT(vpn()->status(), VpnStatus::connected, 20'000);

        // A page fetched through the tunnel, as a browser pointed at its proxy would.
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, u"127.0.0.1"_s, m_tunnel->socksPort()));
        QUrl page = m_vless->probeUrl();
        page.setPath(u"/news/today"_s);
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(page)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(20'000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404); // the endpoint answered

        // The core ends on its own: what it wrote last goes to the log (and the keeper brings the
        // tunnel back, which logs more).
        QVERIFY(::kill(pid_t(m_tunnel->corePid()), SIGTERM) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(logContains(u"the tunnel core exited on its own"_s), kPromptMs);

        const QString destination = u"127.0.0.1:%1"_s.arg(m_vless->endpointPort());
        const QRegularExpression trafficLine(u"\\S+:\\d+\\s+(accepted|rejected)\\s"_s);
        for (const QString &line : std::as_const(g_log)) {
            QVERIFY2(!trafficLine.match(line).hasMatch(), qPrintable(line));
            QVERIFY2(!line.contains(destination), qPrintable(line));
        }
    }

    // Whatever a core writes, its traffic lines are not kept: not in the failure message, not in
    // the log. A stand-in core that writes them and fails to start shows it.
    void trafficLinesOfACoreAreNeverKept()
    {
        QTemporaryDir bin;
        const QString core = bin.filePath(u"chatty-core"_s);
        QFile script(core);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "[ \"$1\" = -version ] && { echo 'V2Ray 4.34.0 (stand-in)'; exit 0; }\n"
                     "cat >/dev/null\n"
                     "echo '2024/01/01 10:00:00 tcp:127.0.0.1:5555 accepted tcp:visited.example:443 [proxy]'\n"
                     "echo '2024/01/01 10:00:01 from 127.0.0.1:5556 accepted tcp:visited.example:443 [socks-in >> proxy]'\n"
                     "echo '2024/01/01 10:00:02 tcp:127.0.0.1:5557 rejected  proxy/socks: insufficient header > EOF'\n"
                     "echo 'main: failed to listen'\n"
                     "exit 23\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("TOVRA_CORE", QFile::encodeName(core));

        CoreProcessTunnel tunnel({}, m_profile->path());
        QString error;
        startFailure(tunnel, vlessLinkToConfig(u"vless://00000000-0000-0000-0000-000000000001@127.0.0.1:9"_s), error);
        QTRY_VERIFY_WITH_TIMEOUT(!error.isEmpty(), kPromptMs);
        QCOMPARE(error, u"The tunnel core did not start: main: failed to listen"_s);
        for (const QString &line : std::as_const(g_log))
            QVERIFY2(!line.contains(u"visited.example"_s) && !line.contains(u"127.0.0.1:555"_s), qPrintable(line));
    }
};

QTEST_MAIN(TestConnectionFaults)
#include "tst_connection_faults.moc"
