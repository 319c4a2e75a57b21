#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>

class QProcess;

// The Xray-compatible core the tunnel runs as a child process.
struct TunnelCore
{
    enum class Kind { Xray, V2Ray };

    QString program;
    Kind kind = Kind::Xray;
    QString version; // first line of its version output, e.g. "V2Ray 4.34.0 (user) ..."
    int major = 0;
    int minor = 0;

    // Arguments that make it read a JSON configuration from standard input.
    QStringList arguments() const;
    // Short name and version, e.g. "V2Ray 4.34.0".
    QString name() const;
    // What this core cannot do that the configuration asks for (REALITY, flow, gRPC on old V2Ray),
    // as a sentence naming the feature; empty when it can run the configuration.
    QString unsupportedFeature(const QJsonObject &config) const;

    // Reads the first line of a version output; throws TunnelError for a program that is neither.
    static TunnelCore identify(const QString &program, const QByteArray &versionOutput);
};

// Finds the core (TOVRA_CORE if set, else xray on PATH, else v2ray) and identifies it by running its
// version command. Throws TunnelError when none is usable.
QCoro::Task<TunnelCore> locateTunnelCore(std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A TCP port the core listens on: 127.0.0.1 or ::1 and the port.
struct LoopbackInbound
{
    QHostAddress address;
    quint16 port = 0;
};

// A TCP port free on 127.0.0.1 (and on ::1 when `alsoIPv6`) at this moment. Throws TunnelError.
quint16 freeLoopbackPort(bool alsoIPv6 = false);

// Whether this machine has an IPv6 loopback to listen on.
bool hasIPv6Loopback();

// Waits until `process` runs; false when it did not start within `timeout`. Unlike QCoro's
// waitForStarted, which listens for `started` alone, a program that cannot be run (missing, not
// executable) ends the wait at once.
QCoro::Task<bool> processStarted(QProcess *process, std::chrono::milliseconds timeout);
