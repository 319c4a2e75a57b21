/*
 * Keeps server delay figures: the constructor restores them from the preferences, measure runs a
 * DelayTester over the catalogue's available servers, and onMeasured records each result as it
 * arrives. measure marks the servers as measuring, fetches the VPN profile to find each server's
 * link, awaits the tester, then clears the measuring set and writes the figures back to the
 * preferences. Ranking and freshness read the servers cubit's current catalogue, so its state
 * changes are forwarded as this cubit's own.
 */
#include "cubit/latency/latency_cubit.h"

#include "core/log_categories.h"
#include "api_service.h"
#include "core/preferences_store.h"
#include "cubit/servers/servers_cubit.h"
#include "vpn_profile.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

LatencyCubit::LatencyCubit(ApiService &api, ServersCubit &servers, PreferencesStore &preferences,
                           DelayTestSettings testSettings, std::function<bool()> connecting, LatencySettings settings,
                           QObject *parent)
    : Cubit<LatencyState>(LatencyState{}, parent), m_api(api), m_servers(servers), m_preferences(preferences),
      m_tester(std::move(testSettings)), m_connecting(std::move(connecting)), m_settings(std::move(settings))
{
    const QByteArray stored = m_preferences.getString(QString::fromLatin1(kPreferenceKey)).value_or(QString()).toUtf8();
    // Missing or unparsable stored text gives an empty object and so no figures.
    emit(LatencyState{LatencyState::figuresFromJson(QJsonDocument::fromJson(stored).object()), {}});
    connect(&m_tester, &DelayTester::measured, this, &LatencyCubit::onMeasured);
    // A catalogue that changes changes the fastest available server.
    connect(&m_servers, &CubitBase::stateChanged, this, &CubitBase::stateChanged);
}

QVariantMap LatencyCubit::figures() const
{
    QVariantMap map;
    for (auto it = state().figures.constBegin(); it != state().figures.constEnd(); ++it)
        map.insert(it.key(), it->ms);
    return map;
}

QString LatencyCubit::fastestId() const
{
    const QList<VpnServer> ranked = rankByDelay();
    if (ranked.isEmpty())
        return {};
    const auto figure = state().figures.constFind(ranked.first().idText());
    // Reachable servers rank first, so if the first one has no reachable figure, none has.
    return figure != state().figures.constEnd() && figure->reachable() ? ranked.first().idText() : QString();
}

bool LatencyCubit::isFresh() const
{
    QStringList ids;
    for (const VpnServer &server : availableServers())
        ids.append(server.idText());
    return state().freshFor(ids, m_settings.clock(), m_settings.cacheAge);
}

QList<VpnServer> LatencyCubit::rankByDelay() const
{
    return state().rankByDelay(availableServers());
}

QVariantList LatencyCubit::ranked(const QVariantList &servers) const
{
    QList<VpnServer> list;
    for (const QVariant &server : servers)
        list.append(server.value<VpnServer>());
    QVariantList order;
    for (const VpnServer &server : state().rankByDelay(list))
        order.append(QVariant::fromValue(server));
    return order;
}

QList<VpnServer> LatencyCubit::availableServers() const
{
    QList<VpnServer> available;
    for (const VpnServer &server : m_servers.state().servers) {
        // Unavailable and placeholder servers are never measured, ranked or counted for freshness.
        if (!server.unavailable() && !server.isPlaceholder())
            available.append(server);
    }
    return available;
}

QCoro::Task<bool> LatencyCubit::measure(bool force)
{
    const QDateTime now = m_settings.clock();
    const QList<VpnServer> servers = availableServers();
    // With the default one-minute interval, a start at 12:00:00 blocks others until 12:01:00; a
    // last start later than now (clock set back) blocks nothing.
    if (isClosed() || running() || servers.isEmpty() || m_connecting()
        || (m_lastStart.isValid() && m_lastStart <= now && m_lastStart.msecsTo(now) < m_settings.minInterval.count())
        || (!force && isFresh()))
        co_return false;
    // Set before the first await, so a call arriving while the profile is fetched is refused by
    // the interval and by running().
    m_lastStart = now;
    LatencyState next = state();
    for (const VpnServer &server : servers)
        next.measuring.insert(server.idText());
    emit(next);

    // The cubit may be destroyed during an await; the guarded pointer is checked after each one.
    const QPointer<LatencyCubit> self(this);
    try {
        const VpnProfile profile = co_await m_api.getVpnConfig();
        if (!self)
            co_return false;
        QList<DelayTarget> targets;
        for (const VpnServer &server : servers) {
            const QList<VpnConfigServer> entries = profile.connectableServers();
            const auto entry = std::find_if(entries.begin(), entries.end(), [&server](const VpnConfigServer &e) {
                return e.serverId == server.idText();
            });
            // A server the profile offers no way into cannot be reached.
            targets.append({server.idText(), entry != entries.end() ? entry->link : QString()});
        }
        co_await m_tester.measure(targets);
    } catch (const std::exception &error) {
        qCDebug(lcContent) << "LatencyCubit: the delay test failed:" << error.what();
    }
    if (!self)
        co_return false;
    LatencyState ended = state();
    // Clears ids the tester never reported, so running() ends even after a failure.
    ended.measuring.clear();
    emit(ended);
    const QString stored = QString::fromUtf8(QJsonDocument(state().figuresToJson()).toJson(QJsonDocument::Compact));
    // Writes every figure, including older ones of servers outside this run.
    m_preferences.write(QString::fromLatin1(kPreferenceKey), stored);
    co_return true;
}

void LatencyCubit::onMeasured(const ServerDelay &delay)
{
    LatencyState next = state();
    // Each result replaces the server's figure, stamped by the settings clock, and takes the id
    // out of measuring.
    next.figures.insert(delay.id, {delay.ms, m_settings.clock()});
    next.measuring.remove(delay.id);
    emit(next);
}
