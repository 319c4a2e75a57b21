// Connect time: from toggleConnection to `connected` through the core-process tunnel, against the
// floor of the same core started by hand with the same configuration and one probe through it.
// Both run against a private development service and a loopback VLESS server; prints medians
// and their ratio. Needs TOVRA_SOURCE_DIR and TOVRA_BINARY_DIR (scripts/bench/connect.sh sets them).

#include "api_client.h"
#include "api_service.h"
#include "auth_service.h"
#include "cubit/vpn/vpn_cubit.h"
#include "dev_service.h"
#include "tunnel/core_process_tunnel.h"
#include "tunnel/tunnel_core.h"
#include "tunnel/vless_link.h"
#include "vless_server.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop in slices of up to 20 ms until done holds or the deadline passes. The result
// is done's last value, checked once more after the loop.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// Stores the task's value, or prints the error and marks a failure.
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out, std::shared_ptr<bool> failed)
{
    try {
        *out = co_await std::move(task);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        *failed = true;
    }
}

// Runs a task on the event loop until it ends; nothing when it failed or took too long.
template <typename T>
std::optional<T> await(QCoro::Task<T> task, int timeoutMs = 20'000)
{
    auto out = std::make_shared<std::optional<T>>();
    auto failed = std::make_shared<bool>(false);
    capture(std::move(task), out, failed);
    // A time-out does not cancel the task: out stays empty and the answer is nothing. The shared
    // pointers let the still-running capture write after await has returned.
    waitFor([&] { return out->has_value() || *failed; }, timeoutMs);
    return *out;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // An odd count gives the middle value and an even count the mean of the two middle ones:
    // {3,1,2} gives 2, {4,1,3,2} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

quint16 freePort()
{
    // Port 0 lets the system pick a loopback port; the probe server closes on return, leaving the
    // port for the core to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The bare core: start it with the configuration, wait for its SOCKS inbound, one probe through it.
std::optional<double> floorRun(const TunnelCore &core, const QString &link, const QUrl &probeUrl)
{
    const quint16 port = freePort();
    // Built from the parsed link with its inbound on the chosen port, then sent as compact JSON on
    // the core's standard input.
    const QByteArray config = QJsonDocument(buildXrayConfig(parseVlessLink(link), port)).toJson(QJsonDocument::Compact);
    QElapsedTimer clock;
    // The clock starts before the process, so the floor includes the core's start-up, as the
    // connect figure includes the tunnel's.
    clock.start();
    QProcess process;
    process.start(core.program, core.arguments());
    if (!process.waitForStarted(5000))
        return std::nullopt;
    process.write(config);
    process.closeWriteChannel();
    // The wait below does not run the event loop, which would hand the configuration on.
    if (!process.waitForBytesWritten(5000))
        return std::nullopt;
    std::optional<double> result;
    // Tries the inbound for up to 10 s, each attempt waiting up to 100 ms, with a 5 ms pause after
    // a failed one. The first accepted connection ends the loop whether or not the probe then
    // succeeds.
    while (clock.elapsed() < 10'000 && !result) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(100)) {
            QThread::msleep(5);
            continue;
        }
        // This socket only shows that the port accepts; the probe itself goes through a SOCKS5
        // proxy on that port.
        socket.abort();
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, u"127.0.0.1"_s, port));
        QNetworkReply *reply = network.get(QNetworkRequest(probeUrl));
        waitFor([&] { return reply->isFinished(); }, 10'000);
        // Only a 204 answer counts. Its time spans start-up, configuration and the probe.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 204)
            result = double(clock.elapsed());
        delete reply;
        break;
    }
    // The core is killed after every run, so each run starts a fresh process.
    process.kill();
    process.waitForFinished(5000);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // RUNS unset, zero or not a number gives 7; a negative value is raised to 1.
    const int runs = qMax(1, qEnvironmentVariableIntValue("RUNS") ? qEnvironmentVariableIntValue("RUNS") : 7);

    // The first service is started only to give the VLESS fixture the demo account id, then
    // stopped. The second is started with its tunnel host and port pointing at that server.
    DevService seed;
    VlessServerFixture vless({seed.demoAccount().id});
    if (!vless.start()) {
        std::fprintf(stderr, "VLESS server: %s\n", qPrintable(vless.errorString()));
        return 1;
    }
    seed.stop();
    DevService service(DevService::Options{
        .extraArguments = {u"--tunnel-host"_s, vless.host(), u"--tunnel-port"_s, QString::number(vless.port())}});
    if (!service.isRunning()) {
        std::fprintf(stderr, "development service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    ApiClient client(ApiClient::Config{service.baseUrl(), service.caCertificates()});
    AuthService auth(client);
    ApiService api(client);
    const auto session = await(auth.login(service.demoAccount().email, service.demoAccount().password, u"benchdevice0001"_s));
    if (!session || !session->token)
        return 1;
    client.setToken(session->token);

    QTemporaryDir keys;
    CoreProcessTunnel tunnel(CoreProcessTunnelLimits{}, keys.path());
    VpnCubit vpn(api, tunnel, VpnVerifyLimits{}, vless.probeUrl().toString());
    vpn.selectServer(ServerModel{.id = u"kr-seoul-1"_s, .name = u"Seoul 1"_s}.toVpnServer());

    QList<double> connects;
    for (int i = 0; i < runs; ++i) {
        // Each connect is timed from the toggle until the event loop sees connected status. The
        // disconnect wait is not timed, and its result is not checked.
        QElapsedTimer clock;
        clock.start();
        vpn.toggleConnection();
        if (!waitFor([&] { return vpn.status() == VpnStatus::connected; }, 30'000)) {
            std::fprintf(stderr, "connect %d did not finish: %s\n", i + 1, qPrintable(vpn.message()));
            return 1;
        }
        connects.append(double(clock.elapsed()));
        vpn.disconnect();
        waitFor([&] { return vpn.status() == VpnStatus::disconnected; }, 10'000);
    }

    // The bare core gets the link of the first connectable server in the profile, fetched over the
    // same logged-in API.
    const auto profile = await(api.getVpnConfig());
    const auto core = await(locateTunnelCore());
    if (!profile || profile->connectableServers().isEmpty() || !core)
        return 1;
    QList<double> floors;
    // A run without a 204 is dropped, so floors may hold fewer values than runs; the printout
    // reports its own count.
    for (int i = 0; i < runs; ++i) {
        if (const auto ms = floorRun(*core, profile->connectableServers().first().link, vless.probeUrl()))
            floors.append(*ms);
    }
    if (floors.isEmpty()) {
        std::fprintf(stderr, "the bare core never answered the probe\n");
        return 1;
    }

    const double connect = median(connects);
    const double floor = median(floors);
    std::printf("connect (toggle to connected, %s): median %.0f ms over %d runs\n", qPrintable(tunnel.coreName()), connect, runs);
    std::printf("floor (bare core started by hand, one probe): median %.0f ms over %d runs\n", floor, int(floors.size()));
    // Ratio of the two medians: a 900 ms connect against a 300 ms floor prints 3.00.
    std::printf("ratio: %.2f\n", connect / floor);
    return 0;
}
