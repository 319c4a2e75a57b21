// Where failover moves when a server stays dead: its own location first, then the rest, each group
// fastest first by the measured delays; servers without a figure after the measured ones, dead ones
// last; the round comes back to where it started.
#include "cubit/latency/latency_state.h"
#include "cubit/vpn/failover_order.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Delays = QHash<QString, int>; // ms by server id, -1: unreachable

namespace {

VpnServer server(const QString &id, const QString &country, const QString &location)
{
    return ServerModel{.id = id, .name = location + u" "_s + id.right(1), .countryCode = country,
                       .countryName = country, .location = location}
        .toVpnServer();
}

QStringList ids(const QList<VpnServer> &servers)
{
    QStringList list;
    for (const VpnServer &s : servers)
        list.append(s.idText());
    return list;
}

const QList<VpnServer> kCatalogue{
    server(u"kr-seoul-1"_s, u"KR"_s, u"Seoul"_s), server(u"jp-tokyo-1"_s, u"JP"_s, u"Tokyo"_s),
    server(u"kr-seoul-2"_s, u"KR"_s, u"Seoul"_s), server(u"sg-singapore-1"_s, u"SG"_s, u"Singapore"_s),
    server(u"kr-seoul-3"_s, u"KR"_s, u"Seoul"_s), server(u"us-newyork-1"_s, u"US"_s, u"New York"_s)};

} // namespace

class TestFailoverOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void candidates_data()
    {
        QTest::addColumn<Delays>("delays");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("no figures: catalogue order")
            << Delays{}
            << QStringList{u"kr-seoul-2"_s, u"kr-seoul-3"_s, u"jp-tokyo-1"_s, u"sg-singapore-1"_s, u"us-newyork-1"_s};
        QTest::newRow("fastest first within each group")
            << Delays{{u"kr-seoul-2"_s, 180}, {u"kr-seoul-3"_s, 40}, {u"jp-tokyo-1"_s, 300},
                                   {u"sg-singapore-1"_s, 90}, {u"us-newyork-1"_s, 210}}
            << QStringList{u"kr-seoul-3"_s, u"kr-seoul-2"_s, u"sg-singapore-1"_s, u"us-newyork-1"_s, u"jp-tokyo-1"_s};
        QTest::newRow("unmeasured after measured, dead last")
            << Delays{{u"kr-seoul-2"_s, -1}, {u"jp-tokyo-1"_s, -1}, {u"us-newyork-1"_s, 250}}
            << QStringList{u"kr-seoul-3"_s, u"kr-seoul-2"_s, u"us-newyork-1"_s, u"sg-singapore-1"_s, u"jp-tokyo-1"_s};
    }
    void candidates()
    {
        QFETCH(Delays, delays);
        QFETCH(QStringList, order);
        LatencyState latency;
        for (auto it = delays.constBegin(); it != delays.constEnd(); ++it)
            latency.figures.insert(it.key(), DelayFigure{it.value(), QDateTime::currentDateTimeUtc()});
        const ServerRanking rank = [&latency](const QList<VpnServer> &servers) { return latency.rankByDelay(servers); };
        QCOMPARE(ids(failoverCandidates(kCatalogue.first(), kCatalogue, rank)), order);

        // The round visits every candidate once, in that order, and returns to the first server.
        VpnServer at = kCatalogue.first();
        QStringList visited;
        for (qsizetype i = 0; i <= order.size(); ++i) {
            const std::optional<VpnServer> next = nextFailoverServer(kCatalogue.first(), at, kCatalogue, rank);
            QVERIFY(next);
            visited.append(next->idText());
            at = *next;
        }
        QCOMPARE(visited, order + QStringList{u"kr-seoul-1"_s});
    }

    void aloneThereIsNowhereToGo()
    {
        const QList<VpnServer> one{kCatalogue.first()};
        QVERIFY(!nextFailoverServer(one.first(), one.first(), one));
    }
};

QTEST_GUILESS_MAIN(TestFailoverOrder)
#include "tst_failover_order.moc"
