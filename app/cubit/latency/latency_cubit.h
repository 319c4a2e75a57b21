#pragma once

#include "core/cubit.h"
#include "cubit/latency/latency_state.h"
#include "tunnel/delay_test.h"

#include <QCoroTask>
#include <QDateTime>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class ApiService;
class PreferencesStore;
class ServersCubit;

// When figures count as old and how often a test may run; tests shorten them and set the clock.
struct LatencySettings
{
    std::chrono::milliseconds cacheAge = std::chrono::minutes(30);
    std::chrono::milliseconds minInterval = std::chrono::minutes(1); // between two starts, asked for or not
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
};

// The delay of every available server of the catalogue, measured through a core of its own (never
// the running tunnel's) from the account's VPN profile, and kept with its time in the preferences.
// A test runs when asked and the figures are old, or when forced; never twice within the minimum
// interval, never while a connection is being made.
class LatencyCubit : public Cubit<LatencyState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    // Server id -> ms (-1: unreachable); servers without a figure are absent.
    Q_PROPERTY(QVariantMap figures READ figures NOTIFY stateChanged)
    Q_PROPERTY(QStringList measuring READ measuring NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    // The available server with the lowest reachable figure; empty when none has one.
    Q_PROPERTY(QString fastestId READ fastestId NOTIFY stateChanged)

public:
    static constexpr const char *kPreferenceKey = "server_delays";

    // `connecting` tells whether a connection is being made right now.
    LatencyCubit(ApiService &api, ServersCubit &servers, PreferencesStore &preferences,
                 DelayTestSettings testSettings, std::function<bool()> connecting, LatencySettings settings = {},
                 QObject *parent = nullptr);

    QVariantMap figures() const;
    QStringList measuring() const { return state().measuring.values(); }
    bool running() const { return state().running(); }
    QString fastestId() const;

    // Whether every available server has a figure younger than the cache age.
    bool isFresh() const;
    // The catalogue's available servers, fastest first (see LatencyState::rankByDelay).
    QList<VpnServer> rankByDelay() const;
    // The same order for any list of VpnServer values (the picker's matches).
    Q_INVOKABLE QVariantList ranked(const QVariantList &servers) const;

    // Runs a test unless one runs, a connection is being made, the last started within the
    // minimum interval, or (not forced) the figures are fresh. Completes when the test has ended;
    // false when none ran. Never throws: a failed test keeps the figures it had.
    QCoro::Task<bool> measure(bool force);
    Q_INVOKABLE void requestMeasure(bool force) { measure(force); }

private:
    QList<VpnServer> availableServers() const;
    void onMeasured(const ServerDelay &delay);

    ApiService &m_api;
    ServersCubit &m_servers;
    PreferencesStore &m_preferences;
    DelayTester m_tester;
    std::function<bool()> m_connecting;
    LatencySettings m_settings;
    QDateTime m_lastStart;
};
