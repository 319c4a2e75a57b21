/*
 * Pure helpers over the delay figures: freshness against a clock, ranking of any server list by
 * its figures, and the JSON form the preferences keep.
 */
#include "cubit/latency/latency_state.h"

#include "server_model.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool LatencyState::freshFor(const QStringList &serverIds, const QDateTime &now, std::chrono::milliseconds maxAge) const
{
    // An empty id list counts as fresh.
    return std::all_of(serverIds.begin(), serverIds.end(), [&](const QString &id) {
        const auto figure = figures.constFind(id);
        // A figure from the future (the clock was set back) counts as old.
        return figure != figures.constEnd() && figure->measuredAt <= now
            && figure->measuredAt.msecsTo(now) < maxAge.count();
    });
}

QList<VpnServer> LatencyState::rankByDelay(const QList<VpnServer> &servers) const
{
    const auto rank = [this](const VpnServer &server) -> std::pair<int, int> {
        const auto figure = figures.constFind(server.idText());
        if (figure == figures.constEnd())
            return {1, 0};
        // Pairs compare in order: reachable (0, ms) before missing (1, 0) before unreachable (2,
        // 0); servers at 40 ms, unmeasured and -1 keep that order.
        return figure->reachable() ? std::pair(0, figure->ms) : std::pair(2, 0);
    };
    QList<VpnServer> ranked = servers;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&rank](const VpnServer &a, const VpnServer &b) { return rank(a) < rank(b); });
    return ranked;
}

QJsonObject LatencyState::figuresToJson() const
{
    QJsonObject json;
    for (auto it = figures.constBegin(); it != figures.constEnd(); ++it)
        json.insert(it.key(), QJsonObject{{u"ms"_s, it->ms}, {u"at"_s, it->measuredAt.toString(Qt::ISODateWithMs)}});
    return json;
}

QHash<QString, DelayFigure> LatencyState::figuresFromJson(const QJsonObject &json)
{
    QHash<QString, DelayFigure> figures;
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const QJsonObject entry = it->toObject();
        const QDateTime at = QDateTime::fromString(entry.value(u"at"_s).toString(), Qt::ISODateWithMs);
        // Entries with an empty key, an unreadable time or a non-numeric ms are dropped.
        if (it.key().isEmpty() || !at.isValid() || !entry.value(u"ms"_s).isDouble())
            continue;
        // Any negative stored ms becomes -1, and the time is converted to UTC.
        figures.insert(it.key(), {std::max(-1, entry.value(u"ms"_s).toInt()), at.toUTC()});
    }
    return figures;
}
