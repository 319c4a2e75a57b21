#pragma once

#include "tunnel/tunnel_core.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QProcess;

// How servers are measured; tests and benchmarks set their own.
struct DelayTestSettings
{
    QString url;                                    // the connectivity address (answers 204)
    int requests = 3;                               // per server, over one kept connection
    int parallel = 8;                               // servers measured at the same time
    std::chrono::milliseconds perServerLimit{5'000}; // all of one server's requests; beyond: unreachable
    std::chrono::milliseconds startTimeout{10'000};  // finding the core; until its inbounds accept
};

// One server to measure: an id of the caller's choice and its share link.
struct DelayTarget
{
    QString id;
    QString link;
};

// A server's delay in milliseconds, or unreachable (the link was refused, a request failed or
// the server's time limit ran out).
struct ServerDelay
{
    static constexpr int kUnreachable = -1;

    QString id;
    int ms = kUnreachable;

    bool reachable() const { return ms >= 0; }
    bool operator==(const ServerDelay &) const = default;
};

// Measures what a user would feel on each server: requests to the connectivity address through
// the tunnel core, not a bare TCP connect (an open REALITY port proves nothing). One core process
// of its own serves the whole test, never the running tunnel's: one loopback SOCKS inbound per
// server, routed to that server's outbound. Per server, the first request pays the handshakes and
// is not counted; the figure is the median of the others, sent over the same connection.
class DelayTester : public QObject
{
    Q_OBJECT
public:
    explicit DelayTester(DelayTestSettings settings, QObject *parent = nullptr);
    ~DelayTester() override;

    // One result per target, in the targets' order; `measured` reports each as it comes. Throws
    // TunnelError when the core cannot be found or does not start. One run at a time.
    QCoro::Task<QList<ServerDelay>> measure(QList<DelayTarget> targets);

    bool isRunning() const { return m_running; }
    // Process id of the test's core while it runs; 0 otherwise.
    qint64 corePid() const;
    // The most memory the last run's core held resident, in KiB (0 where the system does not say).
    qint64 corePeakResidentKiB() const { return m_corePeakKiB; }

    const DelayTestSettings &settings() const { return m_settings; }

Q_SIGNALS:
    void measured(const ServerDelay &result);

private:
    void stopCore();

    DelayTestSettings m_settings;
    std::optional<TunnelCore> m_core;
    QPointer<QProcess> m_process;
    QThread m_probes; // where the requests are sent and timed
    bool m_running = false;
    qint64 m_corePeakKiB = 0;
};
