// The whole device where no network helper can capture it (the Windows client): the tunnel offers
// an HTTP inbound and points the system proxy setting at it while it runs. The core and the VLESS
// server are real; the setting is a recorder (the WinINet one is tested under Wine) that also notes
// whether the port it is pointed at accepts at that moment.

#include "tunnel_test_helpers.h"
#include "vless_server.h"

#include "tunnel/core_process_tunnel.h"
#include "tunnel/vless_link.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

TunnelStartOptions startOptions(const QString &link, bool wholeDevice)
{
    TunnelStartOptions options;
    options.remark = u"Loopback"_s;
    options.config = vlessLinkToConfig(link);
    options.proxyOnly = !wholeDevice;
    return options;
}

// What the tunnel did to the setting, and what the setting holds.
struct SettingLog
{
    QStringList calls;
    QList<bool> accepting; // for each apply: whether the port took a connection right then
    bool applied = false;
    bool refuses = false;
};

class RecordingProxySetting final : public SystemProxySetting
{
public:
    explicit RecordingProxySetting(std::shared_ptr<SettingLog> log) : m_log(std::move(log)) {}
    bool apply(const QString &server) override
    {
        m_log->calls.append(u"apply "_s + server);
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, server.section(u':', -1).toUShort());
        m_log->accepting.append(probe.waitForConnected(5000));
        if (!m_log->refuses)
            m_log->applied = true;
        return !m_log->refuses;
    }
    bool restore() override
    {
        m_log->calls.append(u"restore"_s);
        m_log->applied = false;
        return true;
    }
    bool isApplied() const override { return m_log->applied; }

private:
    std::shared_ptr<SettingLog> m_log;
};

// The HTTP status of a GET through the HTTP proxy on `port`; 0 when it did not get through.
int fetchThroughHttpProxy(quint16 port, const QUrl &url)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, port));
    QNetworkRequest request(url);
    request.setTransferTimeout(5000);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(10000))
        return 0;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

} // namespace

class TestSystemProxyRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void carriesProgramsThatFollowTheSetting();
    void refusedSettingLeavesTheProxyOnly();
    void coreDeathPutsTheSettingBack();
    void settingLeftByAnEarlierRunIsPutBack();
    void settingWaitsForTheHttpInboundToAccept();

private:
    // A tunnel without a network helper, with the recorder as its setting.
    std::unique_ptr<CoreProcessTunnel> makeTunnel(const std::shared_ptr<SettingLog> &log)
    {
        auto tunnel = std::make_unique<CoreProcessTunnel>(fastTunnelLimits(), m_dir.path(), nullptr,
                                                          m_dir.filePath(u"no-netd.sock"_s));
        tunnel->setSystemProxySetting(std::make_unique<RecordingProxySetting>(log));
        return tunnel;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<VlessServerFixture> m_server;
};

void TestSystemProxyRoute::initTestCase()
{
    if (VlessServerFixture::v2rayProgram().isEmpty())
        QSKIP("v2ray is not installed");
    qRegisterMetaType<TunnelStatus>();
    m_server = std::make_unique<VlessServerFixture>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void TestSystemProxyRoute::carriesProgramsThatFollowTheSetting()
{
    const auto log = std::make_shared<SettingLog>();
    const auto tunnel = makeTunnel(log);
    QSignalSpy events(tunnel.get(), &TunnelPlugin::statusChanged);
    const TunnelInitOptions options; // named: gcc 12 destroys a braced temporary in a co_await twice
    QCOMPARE(awaitError(tunnel->initializeVless(options)), QString());
    QCOMPARE(awaitError(tunnel->startVless(startOptions(m_server->shareLink(), true))), QString());
    QCOMPARE(tunnel->scope(), TunnelScope::SystemProxy);
    const quint16 first = tunnel->systemProxyPort();
    QVERIFY(first != 0);
    QCOMPARE(log->calls, QStringList{u"apply 127.0.0.1:%1"_s.arg(first)});

    // A program that follows the setting reaches the internet through the tunnel, and is counted.
    const int before = m_server->probeCount();
    QCOMPARE(fetchThroughHttpProxy(first, m_server->probeUrl()), 204);
    QCOMPARE(m_server->probeCount(), before + 1);
    QTRY_VERIFY_WITH_TIMEOUT(lastOf(events).downloadTotal > 0 && lastOf(events).uploadTotal > 0, 5000);

    // Another server: the setting moves to the new run without the user's values in between.
    QCOMPARE(awaitError(tunnel->startVless(startOptions(m_server->shareLink(), true))), QString());
    const quint16 second = tunnel->systemProxyPort();
    QVERIFY(second != 0);
    QCOMPARE(log->calls.size(), 2);
    QCOMPARE(log->calls.last(), u"apply 127.0.0.1:%1"_s.arg(second));
    QCOMPARE(fetchThroughHttpProxy(second, m_server->probeUrl()), 204);

    // A run that is only a proxy puts the user's values back, as does the stop.
    QCOMPARE(awaitError(tunnel->startVless(startOptions(m_server->shareLink(), false))), QString());
    QCOMPARE(log->calls.last(), u"restore"_s);
    QVERIFY(!log->applied);
    QCOMPARE(tunnel->systemProxyPort(), quint16(0));
    QCOMPARE(awaitError(tunnel->startVless(startOptions(m_server->shareLink(), true))), QString());
    QVERIFY(log->applied);
    QCOMPARE(awaitError(tunnel->stopVless()), QString());
    QCOMPARE(log->calls.last(), u"restore"_s);
    QVERIFY(!log->applied);
    QCOMPARE(log->accepting, QList<bool>(3, true)); // never pointed at a port that refused
}

void TestSystemProxyRoute::refusedSettingLeavesTheProxyOnly()
{
    const auto log = std::make_shared<SettingLog>();
    log->refuses = true;
    const auto tunnel = makeTunnel(log);
    QCOMPARE(awaitError(tunnel->startVless(startOptions(m_server->shareLink(), true))), QString());
    QCOMPARE(tunnel->scope(), TunnelScope::ProxyOnlyHelperFailed);
    QCOMPARE(tunnel->systemProxyPort(), quint16(0));
    // The tunnel itself still carries what is pointed at it.
    QVERIFY(*await(tunnel->getConnectedServerDelay(m_server->probeUrl().toString())).value >= 0);
    QCOMPARE(awaitError(tunnel->stopVless()), QString());
    QCOMPARE(log->calls.size(), 1); // nothing was applied, so nothing is put back
}

void TestSystemProxyRoute::coreDeathPutsTheSettingBack()
{
    const auto log = std::make_shared<SettingLog>();
    const auto tunnel = makeTunnel(log);
    QSignalSpy events(tunnel.get(), &TunnelPlugin::statusChanged);
    const TunnelInitOptions options;
    QCOMPARE(awaitError(tunnel->initializeVless(options)), QString());
    QCOMPARE(awaitError(tunnel->startVless(startOptions(m_server->shareLink(), true))), QString());
    QCOMPARE(lastOf(events).state, TunnelState::Connected);
    QVERIFY(log->applied);
    QVERIFY(::kill(pid_t(tunnel->corePid()), SIGKILL) == 0);
    QTRY_COMPARE(lastOf(events).state, TunnelState::Disconnected);
    // Programs are not left pointed at a proxy that is gone.
    QTRY_VERIFY(!log->applied);
    QCOMPARE(log->calls.last(), u"restore"_s);
}

void TestSystemProxyRoute::settingLeftByAnEarlierRunIsPutBack()
{
    const auto log = std::make_shared<SettingLog>();
    log->applied = true; // the client died while connected
    const auto tunnel = makeTunnel(log);
    QCOMPARE(log->calls, QStringList{u"restore"_s});
    QVERIFY(!log->applied);
    QCOMPARE(tunnel->systemProxyPort(), quint16(0));
}

void TestSystemProxyRoute::settingWaitsForTheHttpInboundToAccept()
{
    // The core starts its inbounds in no fixed order. This one takes its HTTP inbound a second
    // after the rest: a second core, given only that inbound, starts late.
    if (QStandardPaths::findExecutable(u"jq"_s).isEmpty())
        QSKIP("jq is not installed");
    const QString lateCore = m_dir.filePath(u"late-http-core"_s);
    {
        QFile script(lateCore);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(R"(#!/bin/sh
[ "$1" = -version ] && exec v2ray "$@"
config=$(cat)
trap 'kill $early $late 2>/dev/null; exit 0' TERM INT
printf '%s' "$config" | jq -c 'del(.inbounds[] | select(.tag == "http-in"))' | v2ray "$@" &
early=$!
sleep 1
printf '%s' "$config" | jq -c '.inbounds |= map(select(.tag == "http-in")) | del(.api, .stats, .policy)
    | .routing.rules |= map(select(.outboundTag != "api"))' | v2ray "$@" &
late=$!
wait
)");
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    qputenv("TOVRA_CORE", QFile::encodeName(lateCore));
    const auto restoreCore = qScopeGuard([] { qunsetenv("TOVRA_CORE"); });

    const auto log = std::make_shared<SettingLog>();
    const auto tunnel = makeTunnel(log);
    QCOMPARE(awaitError(tunnel->startVless(startOptions(m_server->shareLink(), true))), QString());
    QCOMPARE(log->accepting, QList<bool>{true});
    QCOMPARE(fetchThroughHttpProxy(tunnel->systemProxyPort(), m_server->probeUrl()), 204);
    QCOMPARE(awaitError(tunnel->stopVless()), QString());
}

QTEST_GUILESS_MAIN(TestSystemProxyRoute)
#include "tst_system_proxy_route.moc"
