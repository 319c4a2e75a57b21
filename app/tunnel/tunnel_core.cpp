/*
 * Finds and describes the external core process the tunnel runs. locateTunnelCore picks a program
 * from TOVRA_CORE or PATH, runs it with -version through processStarted, and hands the output to
 * TunnelCore::identify, which fixes kind and version. arguments and unsupportedFeature use that
 * kind and version to start the core and to refuse configurations it cannot carry.
 * freeLoopbackPort and hasIPv6Loopback probe loopback listening with throwaway QTcpServer objects.
 */
#include "tunnel/tunnel_core.h"

#include "tunnel/tunnel_plugin.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>

#include <QCoroProcess>
#include <QCoroSignal>

#include <QScopedPointer>

using namespace Qt::StringLiterals;

QStringList TunnelCore::arguments() const
{
    // Xray takes a run subcommand before the same flags; both forms read JSON from standard input.
    if (kind == Kind::Xray)
        return {u"run"_s, u"-config"_s, u"stdin:"_s, u"-format"_s, u"json"_s};
    return {u"-config"_s, u"stdin:"_s, u"-format"_s, u"json"_s};
}

QString TunnelCore::name() const
{
    // Only major and minor are shown, so a version line of V2Ray 4.34.0 gives 'V2Ray 4.34'.
    return u"%1 %2.%3"_s.arg(kind == Kind::Xray ? u"Xray"_s : u"V2Ray"_s).arg(major).arg(minor);
}

QString TunnelCore::unsupportedFeature(const QJsonObject &config) const
{
    if (kind == Kind::Xray)
        return {};
    const QString found = u"; the tunnel core found is %1 (install xray or set TOVRA_CORE)"_s.arg(name());
    for (const QJsonValue &value : config.value(u"outbounds"_s).toArray()) {
        const QJsonObject outbound = value.toObject();
        const QJsonObject stream = outbound.value(u"streamSettings"_s).toObject();
        // V2Ray 4 reads an unknown security as none, so REALITY would silently go out unprotected.
        if (stream.value(u"security"_s).toString() == u"reality" || stream.contains(u"realitySettings"_s))
            return u"REALITY security needs the Xray core"_s + found;
        // With V2Ray 4.34 the minor 34 is below 36 and gRPC is refused; 4.36 passes.
        if (stream.value(u"network"_s).toString() == u"grpc" && (major < 4 || (major == 4 && minor < 36)))
            return u"gRPC transport needs Xray or V2Ray 4.36 or newer"_s + found;
        // Any non-empty flow on any user of any vnext server is refused; the first problem found,
        // in outbound order, is the one reported.
        for (const QJsonValue &server : outbound.value(u"settings"_s).toObject().value(u"vnext"_s).toArray()) {
            for (const QJsonValue &user : server.toObject().value(u"users"_s).toArray()) {
                const QString flow = user.toObject().value(u"flow"_s).toString();
                if (!flow.isEmpty())
                    return u"VLESS flow '%1' needs the Xray core"_s.arg(flow) + found;
            }
        }
    }
    return {};
}

TunnelCore TunnelCore::identify(const QString &program, const QByteArray &versionOutput)
{
    // Only the first line of the merged output counts, trimmed, and its prefix decides the kind
    // regardless of case.
    const QString firstLine = QString::fromUtf8(versionOutput).section(u'\n', 0, 0).trimmed();
    TunnelCore core;
    core.program = program;
    core.version = firstLine;
    if (firstLine.startsWith(u"Xray", Qt::CaseInsensitive))
        core.kind = Kind::Xray;
    else if (firstLine.startsWith(u"V2Ray", Qt::CaseInsensitive))
        core.kind = Kind::V2Ray;
    else
        throw TunnelError(u"%1 is neither Xray nor V2Ray"_s.arg(program).toStdString());
    // The first digits.digits pair wins: 'V2Ray 4.34.0' gives major 4 and minor 34; a line with no
    // such pair throws.
    const QRegularExpressionMatch match = QRegularExpression(u"(\\d+)\\.(\\d+)"_s).match(firstLine);
    if (!match.hasMatch())
        throw TunnelError(u"Cannot read the version of %1"_s.arg(program).toStdString());
    core.major = match.captured(1).toInt();
    core.minor = match.captured(2).toInt();
    // V2Ray 5 has another command line and configuration format.
    if (core.kind == Kind::V2Ray && core.major != 4)
        throw TunnelError(u"%1 is not supported: use Xray or V2Ray 4"_s.arg(core.name()).toStdString());
    return core;
}

QCoro::Task<TunnelCore> locateTunnelCore(std::chrono::milliseconds timeout)
{
    // An empty TOVRA_CORE counts as unset, so the PATH search runs.
    QString program = qEnvironmentVariable("TOVRA_CORE");
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(u"xray"_s);
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(u"v2ray"_s);
    if (program.isEmpty())
        throw TunnelError("No tunnel core found: install xray or v2ray, or set TOVRA_CORE");

    // Released with deleteLater: the coroutine resumes inside the process's own signals.
    const QScopedPointer<QProcess, QScopedPointerDeleteLater> process(new QProcess);
    // Merged channels make readAll return the version text whichever stream the core writes it to;
    // a null stdin keeps it from waiting for input.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, {u"-version"_s});
    if (!co_await processStarted(process.data(), timeout))
        throw TunnelError(u"Cannot run the tunnel core %1: %2"_s.arg(program, process->errorString()).toStdString());
    const bool finished = co_await qCoro(process.data()).waitForFinished(timeout);
    if (!finished) {
        // The process is killed before throwing so the core does not keep running; deleteLater
        // still releases the object.
        process->kill();
        throw TunnelError(u"The tunnel core %1 did not answer"_s.arg(program).toStdString());
    }
    co_return TunnelCore::identify(program, process->readAll());
}

QCoro::Task<bool> processStarted(QProcess *process, std::chrono::milliseconds timeout)
{
    // The guard ends the loop if the QProcess is destroyed while the coroutine waits.
    const QPointer<QProcess> guard(process);
    QElapsedTimer clock;
    clock.start();
    // A start ends in Running or, when the program cannot be run, back in NotRunning.
    while (guard && guard->state() == QProcess::Starting) {
        // Each wait gets only the time left: with a 10 s timeout and 3 s already spent, the next
        // wait is at most 7 s.
        const std::chrono::milliseconds left = timeout - std::chrono::milliseconds(clock.elapsed());
        if (left.count() <= 0)
            break;
        co_await qCoro(guard.data(), &QProcess::stateChanged, left);
    }
    co_return guard && guard->state() == QProcess::Running;
}

quint16 freeLoopbackPort(bool alsoIPv6)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer first;
        if (!first.listen(QHostAddress::LocalHost, 0))
            throw TunnelError(u"No free loopback port for the tunnel: %1"_s.arg(first.errorString()).toStdString());
        QTcpServer second;
        // Both servers close when they leave scope, so the port is free at the moment of return
        // but not reserved.
        if (!alsoIPv6 || second.listen(QHostAddress::LocalHostIPv6, first.serverPort()))
            return first.serverPort();
    }
    throw TunnelError("No loopback port is free on both 127.0.0.1 and ::1");
}

bool hasIPv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}
