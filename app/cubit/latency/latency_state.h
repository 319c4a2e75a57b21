#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>

class VpnServer;

// One server's measured delay and when it was taken; ms < 0: unreachable.
struct DelayFigure
{
    int ms = -1;
    QDateTime measuredAt; // UTC

    bool reachable() const { return ms >= 0; }
    bool operator==(const DelayFigure &) const = default;
};

// The servers' delays as the picker and the failover see them.
struct LatencyState
{
    QHash<QString, DelayFigure> figures; // by server id
    QSet<QString> measuring;             // ids whose figure is being taken now

    bool operator==(const LatencyState &) const = default;

    bool running() const { return !measuring.isEmpty(); }
    // Whether every one of `serverIds` has a figure taken less than `maxAge` before `now`.
    bool freshFor(const QStringList &serverIds, const QDateTime &now, std::chrono::milliseconds maxAge) const;
    // Reachable servers by delay (fastest first), then those without a figure, then unreachable
    // ones; catalogue order among equals.
    QList<VpnServer> rankByDelay(const QList<VpnServer> &servers) const;

    // The stored form: {"<id>": {"ms": 123, "at": "<ISO-8601 UTC>"}}. Unreadable entries are skipped.
    QJsonObject figuresToJson() const;
    static QHash<QString, DelayFigure> figuresFromJson(const QJsonObject &json);
};
