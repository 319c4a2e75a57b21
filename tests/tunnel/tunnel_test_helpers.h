#pragma once

// Awaiting plugin calls in tests: QCoro::waitFor on a task that throws never returns, so every call
// is wrapped into one that turns the failure into a message.

#include "tunnel/core_process_tunnel.h"
#include "tunnel/tunnel_status.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

template <typename T>
struct Outcome
{
    std::optional<T> value;
    QString error;
};

template <typename T>
QCoro::Task<Outcome<T>> guarded(QCoro::Task<T> task)
{
    try {
        // Named first: gcc 12 destroys a value awaited inside a braced initialiser twice.
        T value = co_await std::move(task);
        co_return Outcome<T>{std::move(value), {}};
    } catch (const std::exception &e) {
        co_return Outcome<T>{std::nullopt, QString::fromUtf8(e.what())};
    }
}

inline QCoro::Task<QString> guarded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
        co_return QString();
    } catch (const std::exception &e) {
        co_return QString::fromUtf8(e.what());
    }
}

template <typename T>
Outcome<T> await(QCoro::Task<T> task)
{
    return QCoro::waitFor(guarded(std::move(task)));
}

// The failure message of a call that returns nothing; empty on success.
inline QString awaitError(QCoro::Task<void> task)
{
    return QCoro::waitFor(guarded(std::move(task)));
}

// The last status a plugin published (a default one before any), from a QSignalSpy on statusChanged.
inline TunnelStatus lastOf(const QSignalSpy &spy)
{
    return spy.isEmpty() ? TunnelStatus{} : spy.last().at(0).value<TunnelStatus>();
}

// Short limits for a tunnel on loopback: the tests never wait for the production figures.
inline CoreProcessTunnelLimits fastTunnelLimits()
{
    using namespace std::chrono_literals;
    CoreProcessTunnelLimits limits;
    limits.probeTimeout = 3s;
    limits.stopGracePeriod = 500ms;
    limits.statusTick = 50ms;
    limits.startTimeout = 10s;
    return limits;
}
