/*
 * Runs the command-line tunnel tool, whose path comes from TOVRA_TUNNEL_TOOL, as a child process
 * and checks what its convert, probe, delay and run commands print and how they exit. runTool
 * keeps this process's event loop turning while it waits, because the fixtures and their probe
 * endpoint are served here. A bad link makes any command exit with 2 and a prefixed reason on
 * standard error. The Linux-only tests find the tool's core through /proc to show it dies with a
 * killed tool and comes back when killed alone.
 */
#include "vless_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <csignal>

namespace {

// exitCode -1 with empty texts marks a tool that did not start or did not finish within 30 s.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool while this process keeps serving events (the probe endpoint lives here).
Run runTool(const QStringList &arguments)
{
    QProcess tool;
    // QSignalSpy::wait spins the event loop, whereas QProcess::waitForFinished would block it and
    // starve the probe endpoint served in this process.
    QSignalSpy finished(&tool, &QProcess::finished);
    tool.start(qEnvironmentVariable("TOVRA_TUNNEL_TOOL"), arguments);
    // On a start failure or timeout the tool is killed and reaped so it leaves no process behind,
    // and the default Run is returned.
    if (!tool.waitForStarted() || !finished.wait(30000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

class TestTovraTunnelTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convertPrintsConfiguration();
    void badLinkExitsWithReason_data();
    void badLinkExitsWithReason();
    void probePrintsDelay();
    void delayPrintsEachServer();
    void killedToolTakesItsCoreAlong();
    void runComesBackByItselfWhenItsCoreDies();
};

void TestTovraTunnelTool::convertPrintsConfiguration()
{
    // An IPv6 host over TLS and ws; the converted configuration is printed as JSON on standard
    // output.
    const Run run = runTool({QStringLiteral("convert"),
                             QStringLiteral("vless://b831381d-6324-4d53-ad4f-8cda48b30811@[::1]:443?security=tls&type=ws#A")});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject config = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // The first outbound is the one tagged "proxy".
    const QJsonObject proxy = config.value(QStringLiteral("outbounds")).toArray().at(0).toObject();
    QCOMPARE(proxy.value(QStringLiteral("tag")).toString(), QStringLiteral("proxy"));
    QCOMPARE(proxy.value(QStringLiteral("streamSettings")).toObject().value(QStringLiteral("network")).toString(),
             QStringLiteral("ws"));
}

void TestTovraTunnelTool::badLinkExitsWithReason_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("reason");
    // The same bad-link rules apply to convert, probe and delay, each giving the parser's own
    // message.
    QTest::newRow("convert, bad port") << "convert" << "vless://id@host:99999" << "Bad port '99999' (expected 1-65535)";
    QTest::newRow("convert, wrong scheme") << "convert" << "trojan://id@host:443"
                                           << "Not a VLESS link: it must start with vless://";
    QTest::newRow("probe, no user id") << "probe" << "vless://host:443" << "The link has no user id";
    QTest::newRow("delay, no user id") << "delay" << "vless://host:443" << "The link has no user id";
}

void TestTovraTunnelTool::badLinkExitsWithReason()
{
    QFETCH(QString, command);
    QFETCH(QString, link);
    QFETCH(QString, reason);
    const Run run = runTool({command, link});
    // Exit code 2, nothing on standard output, and on standard error only the reason after the
    // "tovra-tunnel: " prefix.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.trimmed(), QStringLiteral("tovra-tunnel: ") + reason);
}

void TestTovraTunnelTool::probePrintsDelay()
{
    VlessServerFixture server;
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const Run run = runTool({QStringLiteral("probe"), server.shareLink(), QStringLiteral("--url"),
                             server.probeUrl().toString()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Exactly one line, a whole number of milliseconds.
    QVERIFY2(QRegularExpression(QStringLiteral("^Delay: \\d+ ms\\n$")).match(run.out).hasMatch(), qPrintable(run.out));
    // The probe reached the server once, through the tunnel.
    QCOMPARE(server.probeCount(), 1);
    // The link's user id must never show in the tool's diagnostics.
    QVERIFY(!run.err.contains(server.userIds().first()));
}

// One line per link in the links' order, the figure (or "unreachable") and the remark; a dead
// server does not fail the others.
void TestTovraTunnelTool::delayPrintsEachServer()
{
    VlessServerFixture server;
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Listening and then closing yields a port that was free a moment ago and now refuses
    // connections.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 dead = closed.serverPort();
    closed.close();
    const Run run = runTool({QStringLiteral("delay"), server.shareLinkAt(dead, 0, QStringLiteral("Dead one")),
                             server.shareLink(0, QStringLiteral("Near one")), QStringLiteral("--url"),
                             server.probeUrl().toString()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Tab-separated lines in the order the links were given, the dead one first.
    QVERIFY2(QRegularExpression(QStringLiteral("^unreachable\\tDead one\\n\\d+ ms\\tNear one\\n$")).match(run.out).hasMatch(),
             qPrintable(run.out));
    // All three probes came from the near link; the dead one produced none.
    QCOMPARE(server.probeCount(), 3);
    QVERIFY(!run.err.contains(server.userIds().first()));
}

// The core must not outlive a client that is killed outright (no chance to stop it): it would
// stay behind as an open proxy.
void TestTovraTunnelTool::killedToolTakesItsCoreAlong()
{
#ifndef Q_OS_LINUX
    QSKIP("the parent-death signal is Linux's");
#else
    VlessServerFixture server;
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QProcess tool;
    tool.start(qEnvironmentVariable("TOVRA_TUNNEL_TOOL"), {QStringLiteral("run"), server.shareLink()});
    QVERIFY(tool.waitForStarted());
    QByteArray log;
    // readAllStandardError drains what it returns, so the log accumulates across polls; the "Press
    // Ctrl+C" banner marks the tunnel as up.
    QTRY_VERIFY_WITH_TIMEOUT((log += tool.readAllStandardError()).contains("Press Ctrl+C"), 15000);

    // This /proc file lists the direct children of the tool's main thread; exactly one entry is
    // the core.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tool.processId()));
    QVERIFY(children.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = children.readAll().trimmed().split(' ');
    QCOMPARE(pids.size(), 1);
    const QString core = QStringLiteral("/proc/") + QString::fromLatin1(pids.first());
    QVERIFY(QFile::exists(core));

    ::kill(pid_t(tool.processId()), SIGKILL);
    // SIGKILL gives the tool no chance to stop its core, so only the parent-death signal can end
    // it.
    QVERIFY(tool.waitForFinished());
    // Polled for up to 5 s, as the core's exit follows the tool's.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(core), 5000);
#endif
}

// A core that dies under `run` is restarted: the tool says it is reconnecting, then connected again
// at the same proxy address, through which traffic flows again.
void TestTovraTunnelTool::runComesBackByItselfWhenItsCoreDies()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the core's process id from /proc");
#else
    VlessServerFixture server;
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QProcess tool;
    tool.start(qEnvironmentVariable("TOVRA_TUNNEL_TOOL"),
               {QStringLiteral("run"), server.shareLink(), QStringLiteral("--url"), server.probeUrl().toString()});
    QVERIFY(tool.waitForStarted());
    QByteArray log;
    QTRY_VERIFY_WITH_TIMEOUT((log += tool.readAllStandardError()).contains("Press Ctrl+C"), 15000);
    // The proxy port is read before the core is killed so it can be compared after the restart.
    const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("SOCKS5 proxy: 127.0.0.1:(\\d+)"))
                                             .match(QString::fromUtf8(log));
    QVERIFY2(port.hasMatch(), log.constData());

    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tool.processId()));
    QVERIFY(children.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = children.readAll().trimmed().split(' ');
    QCOMPARE(pids.size(), 1);
    // The probe count before the kill, so a later rise proves a new probe passed the restarted
    // tunnel.
    const int probesBefore = server.probeCount();
    ::kill(pid_t(pids.first().toInt()), SIGKILL);

    // The log keeps accumulating, so the second wait also sees text read during the first.
    QTRY_VERIFY_WITH_TIMEOUT((log += tool.readAllStandardError()).contains("RECONNECTING  (the tunnel core exited)"),
                             5000);
    QTRY_VERIFY_WITH_TIMEOUT((log += tool.readAllStandardError()).contains("CONNECTED  (delay"), 15000);
    // The reconnected tunnel reports the same SOCKS port as before.
    QVERIFY2(log.contains("SOCKS5 proxy 127.0.0.1:" + port.captured(1).toLatin1() + ")"), log.constData());
    QVERIFY(server.probeCount() > probesBefore); // the probe that proved it went through the tunnel

    ::kill(pid_t(tool.processId()), SIGTERM);
    // SIGTERM is handled as a clean stop, giving exit code 0.
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitCode(), 0);
#endif
}

QTEST_GUILESS_MAIN(TestTovraTunnelTool)
#include "tst_tovra_tunnel_tool.moc"
