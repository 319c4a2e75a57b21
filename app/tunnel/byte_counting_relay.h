#pragma once

#include <QThread>

#include <atomic>

class RelayServer;

// A loopback TCP relay in front of the core's SOCKS inbound that counts the bytes it carries: the
// proxy-only tunnel's traffic figures come from here (the core's own counters would halve its
// throughput). On Linux the bytes move by splice(2) and never enter this process. It runs on a
// thread of its own so traffic never waits for the user interface.
class ByteCountingRelay
{
public:
    ByteCountingRelay();
    ~ByteCountingRelay();
    ByteCountingRelay(const ByteCountingRelay &) = delete;
    ByteCountingRelay &operator=(const ByteCountingRelay &) = delete;

    // Listens on loopback at `preferredPort` when it is free (else at any free port) and forwards
    // every connection to 127.0.0.1:targetPort.
    bool start(quint16 targetPort, quint16 preferredPort = 0);
    quint16 port() const { return m_port; }
    // Bytes from local programs towards the core, and back.
    qint64 uploaded() const { return m_uploaded.load(); }
    qint64 downloaded() const { return m_downloaded.load(); }

private:
    QThread m_thread;
    RelayServer *m_server = nullptr;
    quint16 m_port = 0;
    std::atomic<qint64> m_uploaded{0};
    std::atomic<qint64> m_downloaded{0};
};
