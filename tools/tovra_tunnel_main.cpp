// tovra-tunnel: the tunnel on the command line, for support and debugging.
//   tovra-tunnel convert LINK              print the tunnel configuration for a vless:// link
//   tovra-tunnel probe LINK [--url URL]    start the tunnel, print the delay through it, stop
//   tovra-tunnel delay LINK... [--url URL] each server's delay through a core of its own, in the
//                                          links' order: "<ms> ms" or "unreachable", then the remark
//   tovra-tunnel run LINK [--url URL]      keep the tunnel up (SOCKS5 on loopback) until Ctrl+C, bringing
//                                          it back by itself when it stops carrying (probed at URL)
//     --whole-device [--dns IP]            ... and send the whole device through it (needs tovra-netd)
//     --kill-switch                        ... and let nothing else out until Ctrl+C
// Exit codes: 0 success, 1 no traffic got through (delay: through none of the servers), 2 bad
// arguments or link, 3 tunnel failure.

#include "tunnel/connection_keeper.h"
#include "tunnel/core_process_tunnel.h"
#include "tunnel/delay_test.h"
#include "tunnel/plugin_keeper_actions.h"
#include "tunnel/vless_link.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>

#include <QCoroTimer>

#include <atomic>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// These values are the process exit codes listed in the header.
enum Exit { Ok = 0, NoTraffic = 1, BadInput = 2, TunnelFailed = 3 };

// The default probe address answers with status 204, so a reply through the tunnel shows that
// traffic passes.
const QString kDefaultUrl = u"https://www.gstatic.com/generate_204"_s;

// Results go to stdout through this stream, and progress and errors go to stderr through err().
// Each stream is built on first use.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Gives the reason printed after "Reconnecting" in run mode. A value not listed here yields an
// empty string.
QString causeText(KeeperCause cause)
{
    switch (cause) {
    case KeeperCause::TunnelDead:
        return u"the tunnel stopped carrying"_s;
    case KeeperCause::CoreDied:
        return u"the tunnel core exited"_s;
    case KeeperCause::NetworkChanged:
        return u"the network changed"_s;
    case KeeperCause::Resumed:
        return u"the machine woke"_s;
    case KeeperCause::NetworkLost:
        return u"the network is gone"_s;
    }
    return {};
}

// Parses the link, builds the tunnel core configuration from it and prints it as indented JSON. A
// link that fails to parse is reported on stderr and returns BadInput. This command runs without
// the event loop.
int convert(const QString &link)
{
    try {
        const QJsonObject config = buildXrayConfig(parseVlessLink(link));
        out() << QJsonDocument(config).toJson(QJsonDocument::Indented) << Qt::flush;
        return Ok;
    } catch (const VlessLinkError &error) {
        err() << "tovra-tunnel: " << error.what() << Qt::endl;
        return BadInput;
    }
}

// Holds the options main collects for probe, run and delay. An empty dns means no resolver is set.
struct RunOptions
{
    QString url;
    bool wholeDevice = false;
    bool killSwitch = false;
    QString dns;
};

// Describes which traffic the started tunnel carries, including each case where whole-device
// capture was asked for but only the proxy came up.
QString scopeText(TunnelScope scope)
{
    switch (scope) {
    case TunnelScope::ProxyOnly:
        return u"programs that use the SOCKS5 proxy"_s;
    case TunnelScope::WholeDevice:
        return u"the whole device (TCP and DNS; other UDP is held back)"_s;
    case TunnelScope::ProxyOnlyNoHelper:
        return u"programs that use the SOCKS5 proxy: tovra-netd is not installed"_s;
    case TunnelScope::ProxyOnlyHelperFailed:
        return u"programs that use the SOCKS5 proxy: tovra-netd refused the capture"_s;
    case TunnelScope::ProxyOnlyHelperLost:
        return u"programs that use the SOCKS5 proxy: tovra-netd stopped and did not take the capture back"_s;
    case TunnelScope::SystemProxy:
        return u"programs that follow the system proxy settings"_s;
    }
    return {};
}

// Throws VlessLinkError on a bad link; the caller turns that into BadInput. The configuration is
// passed as compact JSON text.
TunnelStartOptions startOptions(const QString &link)
{
    const VlessLink parsed = parseVlessLink(link);
    TunnelStartOptions options;
    options.remark = parsed.remark;
    options.config = QString::fromUtf8(QJsonDocument(buildXrayConfig(parsed)).toJson(QJsonDocument::Compact));
    options.disconnectButtonName = u"Disconnect"_s;
    return options;
}

// Ctrl+C and termination end `run` through the event loop, so the core is stopped cleanly.
std::atomic<bool> g_stopRequested = false;
// Only sets the atomic flag; the stop itself happens in waitForSignal on the event loop.
void onSignal(int)
{
    g_stopRequested = true;
}

// Installs the handlers, then polls the flag every 200 ms, so a Ctrl+C is noticed within about
// that time.
QCoro::Task<void> waitForSignal()
{
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stopRequested)
        co_await QCoro::sleepFor(std::chrono::milliseconds(200));
}

// Serves both probe and run. The parameters are taken by value so that the coroutine frame owns
// them across its suspensions.
QCoro::Task<int> tunnelCommand(QString command, QString link, RunOptions run)
{
    TunnelStartOptions options;
    try {
        options = startOptions(link);
        // Without --whole-device, the tunnel only offers the SOCKS5 proxy.
        options.proxyOnly = !run.wholeDevice;
    } catch (const VlessLinkError &error) {
        err() << "tovra-tunnel: " << error.what() << Qt::endl;
        co_return BadInput;
    }
    CoreProcessTunnel tunnel;
    tunnel.setKillSwitch(run.killSwitch);
    if (!run.dns.isEmpty())
        tunnel.setDnsResolver(run.dns);
    // A named argument: gcc 12 destroys a braced temporary inside a co_await expression twice.
    const TunnelInitOptions init;
    try {
        // Initialisation must complete before startVless. Any std::exception thrown from here on
        // ends in TunnelFailed.
        co_await tunnel.initializeVless(init);
        co_await tunnel.startVless(options);
        err() << "Tunnel core: " << tunnel.coreName() << "\nSOCKS5 proxy: 127.0.0.1:" << tunnel.socksPort()
              << "\nCarries: " << scopeText(tunnel.scope()) << Qt::endl;
        int result = Ok;
        if (command == u"probe") {
            // A negative delay means no reply came through the tunnel. That case is printed and
            // gives exit code 1.
            const int delay = co_await tunnel.getConnectedServerDelay(run.url);
            if (delay >= 0) {
                out() << "Delay: " << delay << " ms" << Qt::endl;
            } else {
                out() << "No traffic got through (delay " << delay << ")" << Qt::endl;
                result = NoTraffic;
            }
            // Probe stops the tunnel itself; run instead hands stopping to the keeper's actions.
            co_await tunnel.stopVless();
        } else {
            // The same keeper as the client's: it prints each new state and brings the tunnel back.
            PluginKeeperActions actions(tunnel, options, run.url);
            ConnectionKeeper keeper(actions);
            // While the keeper is restarting, the intermediate states are not printed. Connected
            // is printed by the recovered handler together with its delay, not here.
            QObject::connect(&tunnel, &TunnelPlugin::statusChanged, &keeper, [&keeper](const TunnelStatus &status) {
                if (!keeper.isRestarting() && status.state != TunnelState::Connected)
                    err() << tunnelStateName(status.state) << Qt::endl;
                keeper.onStatus(status);
            });
            QObject::connect(&keeper, &ConnectionKeeper::reconnecting, &keeper, [](KeeperCause cause) {
                err() << tunnelStateName(TunnelState::Reconnecting) << "  (" << causeText(cause) << ")" << Qt::endl;
            });
            QObject::connect(&keeper, &ConnectionKeeper::recovered, &keeper, [&tunnel](int delay) {
                err() << tunnelStateName(TunnelState::Connected) << "  (delay " << delay << " ms, SOCKS5 proxy 127.0.0.1:"
                      << tunnel.socksPort() << ")" << Qt::endl;
            });
            // The initial Connected line is printed once here, before the keeper starts watching.
            err() << tunnelStateName(TunnelState::Connected) << "\nPress Ctrl+C to stop." << Qt::endl;
            keeper.start();
            co_await waitForSignal();
            // The keeper is stopped first so that it cannot restart the tunnel. Pending delay
            // probes are then cancelled, and only after that is the tunnel taken down.
            keeper.stop();
            tunnel.cancelDelayProbes();
            co_await actions.stop();
        }
        co_return result;
    } catch (const std::exception &error) {
        err() << "tovra-tunnel: " << error.what() << Qt::endl;
        co_return TunnelFailed;
    }
}

// Parses every link before measuring, so a single bad link returns BadInput and nothing is probed.
QCoro::Task<int> delayCommand(QStringList links, QString url)
{
    QList<DelayTarget> targets;
    for (const QString &link : links) {
        try {
            targets.append({parseVlessLink(link).remark, link});
        } catch (const VlessLinkError &error) {
            err() << "tovra-tunnel: " << error.what() << Qt::endl;
            co_return BadInput;
        }
    }
    DelayTester tester(DelayTestSettings{.url = url});
    try {
        const QList<ServerDelay> delays = co_await tester.measure(targets);
        bool any = false;
        for (const ServerDelay &delay : delays) {
            // any becomes true once any server answers. For example, three links that are all
            // unreachable still print three lines but return NoTraffic.
            any = any || delay.reachable();
            out() << (delay.reachable() ? u"%1 ms"_s.arg(delay.ms) : u"unreachable"_s) << '\t' << delay.id << '\n';
        }
        out() << Qt::flush;
        // The core's peak memory is printed only when the tester reports a positive figure.
        if (tester.corePeakResidentKiB() > 0)
            err() << "Test core: " << tester.corePeakResidentKiB() << " KiB resident at most" << Qt::endl;
        co_return any ? Ok : NoTraffic;
    } catch (const std::exception &error) {
        err() << "tovra-tunnel: " << error.what() << Qt::endl;
        co_return TunnelFailed;
    }
}

// For probe and run, only the first link is used. The coroutine's result becomes the value
// returned by app.exec() through QCoreApplication::exit.
QCoro::Task<void> runAndExit(QString command, QStringList links, RunOptions run)
{
    const int code = command == u"delay" ? co_await delayCommand(links, run.url)
                                         : co_await tunnelCommand(command, links.value(0), run);
    QCoreApplication::exit(code);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tovra-tunnel"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The Tovra VPN tunnel on the command line."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"command"_s, u"convert, probe, delay or run"_s);
    parser.addPositionalArgument(u"link"_s, u"a vless:// share link (delay: one or more)"_s);
    const QCommandLineOption urlOption(u"url"_s, u"Connectivity address for probe, delay and run (answers 204)."_s, u"URL"_s,
                                       kDefaultUrl);
    parser.addOption(urlOption);
    const QCommandLineOption wholeDeviceOption(u"whole-device"_s,
                                               u"run: send the whole device through the tunnel (needs tovra-netd)."_s);
    const QCommandLineOption killSwitchOption(u"kill-switch"_s,
                                              u"run --whole-device: let nothing out but the tunnel until stopped."_s);
    const QCommandLineOption dnsOption(u"dns"_s, u"run --whole-device: the resolver for every DNS query."_s,
                                       u"IP"_s);
    parser.addOptions({wholeDeviceOption, killSwitchOption, dnsOption});
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    // Accepts the commands below. For example, "delay a b c" passes with four arguments, while
    // "probe a b" fails because every command other than delay needs exactly one link.
    const bool known = command == u"convert" || command == u"probe" || command == u"run" || command == u"delay";
    if (!known || arguments.size() < 2 || (command != u"delay" && arguments.size() != 2)) {
        err() << parser.helpText() << Qt::flush;
        return BadInput;
    }
    // Convert returns before the event loop is started.
    if (command == u"convert")
        return convert(arguments.at(1));

    // --kill-switch and --dns are refused unless --whole-device is also given.
    if ((parser.isSet(killSwitchOption) || parser.isSet(dnsOption)) && !parser.isSet(wholeDeviceOption)) {
        err() << "tovra-tunnel: --kill-switch and --dns go with --whole-device" << Qt::endl;
        return BadInput;
    }
    const RunOptions run{parser.value(urlOption), parser.isSet(wholeDeviceOption), parser.isSet(killSwitchOption),
                         parser.value(dnsOption)};
    // The zero-delay timer starts the coroutine only once app.exec() is running its loop. The
    // reference capture is sound because main's locals outlive exec().
    QTimer::singleShot(0, &app, [&] { runAndExit(command, arguments.mid(1), run); });
    return app.exec();
}
