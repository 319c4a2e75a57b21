// The delay test over SERVERS loopback servers (200 unless given) through one core of its own: the
// time from start to the last figure, how many got one, and the most memory the test core held.
// One v2ray process plays every server, each on a port of its own.

#include "vless_server.h"

#include "tunnel/delay_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <QCoroTask>

namespace {

QCoro::Task<int> run(int count)
{
    QTextStream out(stdout);
    VlessServerFixture server;
    server.setExtraPortCount(count - 1);
    if (!server.start()) {
        out << "cannot start the servers: " << server.errorString() << Qt::endl;
        co_return 1;
    }
    QList<DelayTarget> targets;
    for (const quint16 port : QList<quint16>{server.port()} + server.extraPorts())
        targets.append({QString::number(port), server.shareLinkAt(port)});

    DelayTester tester(DelayTestSettings{.url = server.probeUrl().toString()});
    QElapsedTimer clock;
    clock.start();
    QList<ServerDelay> delays;
    try {
        delays = co_await tester.measure(targets);
    } catch (const std::exception &error) {
        out << "the delay test failed: " << error.what() << Qt::endl;
        co_return 1;
    }
    const qint64 took = clock.elapsed();
    QList<int> figures;
    for (const ServerDelay &delay : delays) {
        if (delay.reachable())
            figures.append(delay.ms);
    }
    std::sort(figures.begin(), figures.end());
    out << "servers:            " << targets.size() << "\n"
        << "measured:           " << figures.size() << " reachable\n"
        << "whole test:         " << took << " ms (target <= 15000)\n"
        << "figure median:      " << (figures.isEmpty() ? -1 : figures.at(figures.size() / 2)) << " ms\n"
        << "test core resident: " << tester.corePeakResidentKiB() / 1024.0 << " MiB at most (VmHWM)\n"
        << "endpoint:           " << server.probeCount() << " requests over " << server.connectionCount()
        << " connections" << Qt::endl;
    co_return figures.size() == targets.size() ? 0 : 1;
}

QCoro::Task<> runAndExit(int count)
{
    QCoreApplication::exit(co_await run(count));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = std::max(1, qEnvironmentVariableIntValue("SERVERS") ?: 200);
    QTimer::singleShot(0, &app, [count] { runAndExit(count); });
    return app.exec();
}
