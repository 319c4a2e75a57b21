/*
 * Unit tests for LatencyState without any network: the delay ranking, the freshness window and the
 * JSON form the figures are stored in. stateOf builds a state from short text in which each entry
 * is id:ms, id:- for unreachable (stored as -1) or id:? for no figure. Every figure is stamped
 * with the fixed time kNow, and the checks measure age against that same time, so no wall clock is
 * involved.
 */
#include "cubit/latency/latency_state.h"
#include "server_model.h"

#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QDateTime kNow(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);

VpnServer server(const QString &id)
{
    return VpnServer(VpnServer::Fields{.id = id, .label = id});
}

// "a:40 b:- c:?" -> a at 40 ms, b unreachable, c without a figure.
LatencyState stateOf(const QString &figures)
{
    LatencyState state;
    for (const QString &entry : figures.split(u' ', Qt::SkipEmptyParts)) {
        const QString id = entry.section(u':', 0, 0);
        const QString ms = entry.section(u':', 1);
        // A ? entry stays out of the hash entirely, unlike -, which stores -1.
        if (ms != u"?")
            state.figures.insert(id, {ms == u"-" ? -1 : ms.toInt(), kNow});
    }
    return state;
}

} // namespace

// The order the picker and the failover take servers in, when figures count as old, and the form
// they are kept in.
class TestLatencyState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rankByDelay_data()
    {
        QTest::addColumn<QString>("figures");
        QTest::addColumn<QString>("order");
        QTest::newRow("fastest first") << "a:300 b:40 c:150" << "b c a";
        // Here a is -1, b has no entry and c is 900: the reachable c leads, the unmeasured b
        // follows and the unreachable a comes last.
        QTest::newRow("unmeasured after reachable, unreachable last") << "a:- b:? c:900" << "c b a";
        // Ties keep input order, both for equal delays and among unreachable servers.
        QTest::newRow("equals keep catalogue order") << "a:50 b:50 c:- d:-" << "a b c d";
        // 0 ms counts as a measured delay, not as a missing one.
        QTest::newRow("zero is a figure") << "a:? b:0" << "b a";
        QTest::newRow("nothing measured") << "a:? b:?" << "a b";
    }
    void rankByDelay()
    {
        QFETCH(QString, figures);
        QFETCH(QString, order);
        QList<VpnServer> servers;
        // Servers come from every entry, ? ones included, so servers without a figure still get
        // ranked.
        for (const QString &entry : figures.split(u' '))
            servers.append(server(entry.section(u':', 0, 0)));
        QStringList ranked;
        for (const VpnServer &s : stateOf(figures).rankByDelay(servers))
            ranked.append(s.idText());
        QCOMPARE(ranked.join(u' '), order);
    }

    void freshFor_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("just taken") << qint64(0) << true;
        QTest::newRow("a moment short of the limit") << qint64(30 * 60'000 - 1) << true;
        // The limit is exclusive: a figure exactly 30 minutes old is no longer fresh.
        QTest::newRow("at the limit") << qint64(30 * 60'000) << false;
        // An age of -1 ms puts measuredAt after now, and a figure from the future is not fresh.
        QTest::newRow("from the future") << qint64(-1) << false;
    }
    void freshFor()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, fresh);
        LatencyState state = stateOf(u"a:40 b:-"_qs);
        // Only b's time moves and a stays at kNow, so the result depends on b's age alone; an
        // unreachable figure is judged by its age like any other.
        state.figures[u"b"_qs].measuredAt = kNow.addMSecs(-ageMs);
        QCOMPARE(state.freshFor({u"a"_qs, u"b"_qs}, kNow, 30min), fresh);
        // A server without a figure is never fresh.
        QVERIFY(!state.freshFor({u"a"_qs, u"c"_qs}, kNow, 30min));
        // An empty id list is fresh, since nothing is missing or old.
        QVERIFY(state.freshFor({}, kNow, 30min));
    }

    void keptForm()
    {
        const LatencyState state = stateOf(u"a:40 b:-"_qs);
        const QJsonObject json = state.figuresToJson();
        QCOMPARE(LatencyState::figuresFromJson(json), state.figures);
        // What cannot be read is left out, the rest is kept.
        const QJsonObject damaged = QJsonDocument::fromJson(R"({
            "a": {"ms": 40, "at": "2025-03-01T12:00:00.000Z"},
            "b": {"ms": "fast", "at": "2025-03-01T12:00:00.000Z"},
            "c": {"ms": 10, "at": "yesterday"},
            "d": 7,
            "": {"ms": 10, "at": "2025-03-01T12:00:00.000Z"},
            "e": {"ms": -50, "at": "2025-03-01T12:00:00.000Z"}
        })").object();
        const QHash<QString, DelayFigure> read = LatencyState::figuresFromJson(damaged);
        // Of the six entries only a and e survive: b has a non-number delay, c an unreadable time,
        // d is not an object and the empty id is dropped.
        QCOMPARE(read.keys().size(), 2);
        QCOMPARE(read.value(u"a"_qs), (DelayFigure{40, kNow}));
        // A negative delay other than -1 reads back as -1, unreachable.
        QCOMPARE(read.value(u"e"_qs).ms, -1);
    }
};

QTEST_GUILESS_MAIN(TestLatencyState)
#include "tst_latency_state.moc"
