// The network watch against the real kernel and a real D-Bus daemon: default routes made, changed
// and taken away by `ip` in a network namespace of the test's own (root; skipped otherwise), and
// logind's sleep signal sent on a private bus that stands in for the system bus.

#include "network_lab.h"
#include "private_system_bus.h"

#include "tunnel/network_watch.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

#define SKIP_WITHOUT_NAMESPACES()                                                                    \
    do {                                                                                           \
        const QString why = lab::Network::unavailableReason({u"ip"_s});                           \
        if (!why.isEmpty())                                                                        \
            QSKIP(qPrintable(why));                                                                \
    } while (0)

namespace {

const QString kFirstRoute = u"ipv4 via 10.88.0.1 dev wd0 metric 0"_s;

// One namespace with two links, wd0 (10.88.0.2/24, the default route's) and wd1 (10.89.0.2/24),
// each one end of a veth pair whose other end (wd0p, wd1p) stands for the cable: taking it down
// takes the carrier away. And a watch made inside it that records what it reports, in order.
struct Lab
{
    lab::Namespace ns{u"tovra-w-%1"_s.arg(::getpid())};
    std::unique_ptr<NetworkWatch> watch;
    QStringList reports;
    QString error;

    explicit Lab(std::chrono::milliseconds settle = 10ms)
    {
        const QStringList setup{
            u"ip link set lo up"_s,
            u"ip link add wd0 type veth peer name wd0p"_s,
            u"ip link add wd1 type veth peer name wd1p"_s,
            u"ip link set wd0p up"_s,
            u"ip link set wd1p up"_s,
            u"ip addr add 10.88.0.2/24 dev wd0"_s,
            u"ip addr add 10.89.0.2/24 dev wd1"_s,
            u"ip link set wd0 up"_s,
            u"ip link set wd1 up"_s,
            u"ip route add default via 10.88.0.1"_s,
        };
        if (!ns.isValid()) {
            error = u"cannot create a network namespace"_s;
            return;
        }
        for (const QString &line : setup) {
            if (!run(line)) {
                error = line;
                return;
            }
        }
        lab::Entered inside(ns);
        if (!inside.isValid()) {
            error = u"cannot enter the namespace"_s;
            return;
        }
        watch = std::make_unique<NetworkWatch>(settle);
        QObject::connect(watch.get(), &NetworkWatch::defaultRouteChanged, [this] { reports.append(u"changed"_s); });
        QObject::connect(watch.get(), &NetworkWatch::availabilityChanged, [this](bool available) {
            reports.append(available ? u"available"_s : u"unavailable"_s);
        });
    }

    bool run(const QString &line) const { return ns.run(line.split(u' ')) == 0; }
    // Runs the commands without turning the event loop: their notifications wait in the socket
    // and reach the watch together.
    bool runAtOnce(const QStringList &lines) const
    {
        QProcess ip;
        ip.start(u"ip"_s, {u"-netns"_s, ns.name(), u"-batch"_s, u"-"_s});
        ip.write(lines.join(u'\n').toUtf8() + '\n');
        ip.closeWriteChannel();
        return ip.waitForFinished(15'000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
    }
};

} // namespace

class TestNetworkWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateSystemBus> m_bus;

private Q_SLOTS:
    void initTestCase()
    {
        // Before any watch exists: Qt picks its system bus once.
        m_bus = std::make_unique<PrivateSystemBus>();
        QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorString()));
        m_bus->exportAsSystemBus();
    }

    void linkDownAndUp()
    {
        SKIP_WITHOUT_NAMESPACES();
        Lab lab;
        QVERIFY2(lab.watch, qPrintable(lab.error));
        QVERIFY(lab.watch->watchesRoutes());
        QVERIFY(lab.watch->isAvailable());
        QCOMPARE(lab.watch->defaultRoutes(), QStringList{kFirstRoute});

        QVERIFY(lab.run(u"ip link set wd0 down"_s));
        QTRY_COMPARE(lab.reports, (QStringList{u"unavailable"_s, u"changed"_s}));
        QVERIFY(!lab.watch->isAvailable());
        QCOMPARE(lab.watch->defaultRoutes(), QStringList());

        // The link alone brings no way out back; the route that comes with it (DHCP's, a
        // network manager's) does.
        QVERIFY(lab.run(u"ip link set wd0 up"_s));
        QVERIFY(lab.run(u"ip route add default via 10.88.0.1"_s));
        QTRY_COMPARE(lab.reports, (QStringList{u"unavailable"_s, u"changed"_s, u"available"_s, u"changed"_s}));
        QVERIFY(lab.watch->isAvailable());
        QCOMPARE(lab.watch->defaultRoutes(), QStringList{kFirstRoute});
    }

    // What counts as a change of the way out and what does not. A step that does not count is
    // followed by one that does (a second default route through wd1): exactly one report then
    // shows that the first step was not reported.
    void whatCounts_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<QStringList>("routesAfter");
        QTest::addColumn<bool>("availableAfter");

        const QString marker = u"ipv4 via 10.89.0.1 dev wd1 metric 300"_s;
        QTest::newRow("gateway replaced") << QStringList{u"ip route replace default via 10.89.0.1"_s} << true
                                          << QStringList{u"ipv4 via 10.89.0.1 dev wd1 metric 0"_s} << true;
        QTest::newRow("second default route") << QStringList{u"ip route add default via 10.89.0.1 metric 100"_s}
                                              << true
                                              << QStringList{kFirstRoute, u"ipv4 via 10.89.0.1 dev wd1 metric 100"_s}
                                              << true;
        QTest::newRow("default route deleted") << QStringList{u"ip route del default"_s} << true << QStringList()
                                               << false;
        QTest::newRow("carrier lost") << QStringList{u"ip link set wd0p down"_s} << true << QStringList()
                                      << false;
        QTest::newRow("ipv6 default route added")
            << QStringList{u"ip -6 addr add fd88::2/64 dev wd0 nodad"_s, u"ip -6 route add default via fd88::1"_s}
            << true << QStringList{kFirstRoute, u"ipv6 via fd88::1 dev wd0 metric 1024"_s} << true;
        QTest::newRow("other route") << QStringList{u"ip route add 10.90.0.0/24 via 10.88.0.1"_s} << false
                                     << QStringList{kFirstRoute, marker} << true;
        QTest::newRow("default of another table") << QStringList{u"ip route add default via 10.89.0.1 table 100"_s}
                                                  << false << QStringList{kFirstRoute, marker} << true;
        QTest::newRow("blackhole default") << QStringList{u"ip route add blackhole default metric 500"_s} << false
                                           << QStringList{kFirstRoute, marker} << true;
        QTest::newRow("same route replaced") << QStringList{u"ip route replace default via 10.88.0.1"_s} << false
                                             << QStringList{kFirstRoute, marker} << true;
        QTest::newRow("other link down") << QStringList{u"ip link set wd1 down"_s, u"ip link set wd1 up"_s} << false
                                         << QStringList{kFirstRoute, marker} << true;
    }

    void whatCounts()
    {
        SKIP_WITHOUT_NAMESPACES();
        QFETCH(QStringList, steps);
        QFETCH(bool, counts);
        QFETCH(QStringList, routesAfter);
        QFETCH(bool, availableAfter);
        Lab lab;
        QVERIFY2(lab.watch, qPrintable(lab.error));
        for (const QString &step : steps)
            QVERIFY2(lab.run(step), qPrintable(step));
        if (!counts)
            QVERIFY(lab.run(u"ip route add default via 10.89.0.1 metric 300"_s));
        QTRY_COMPARE(lab.watch->defaultRoutes(), routesAfter);
        const QStringList expected = availableAfter ? QStringList{u"changed"_s}
                                                    : QStringList{u"unavailable"_s, u"changed"_s};
        QTRY_COMPARE(lab.reports, expected);
        QCOMPARE(lab.watch->isAvailable(), availableAfter);
    }

    // A burst of changes read together is compared once: one that moves the route is one report,
    // one that ends where it began is none (the route added after it is the only report).
    void burst_data()
    {
        QTest::addColumn<QStringList>("burst");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("routesAfter");
        QTest::newRow("moved") << QStringList{u"route replace default via 10.89.0.1"_s, u"route del default"_s,
                                              u"route add default via 10.89.0.1 metric 5"_s}
                               << QStringList() << QStringList{u"ipv4 via 10.89.0.1 dev wd1 metric 5"_s};
        QTest::newRow("back where it was")
            << QStringList{u"route replace default via 10.89.0.1"_s, u"route replace default via 10.88.0.1"_s}
            << QStringList{u"ip route add default via 10.89.0.1 metric 300"_s}
            << QStringList{kFirstRoute, u"ipv4 via 10.89.0.1 dev wd1 metric 300"_s};
    }

    void burst()
    {
        SKIP_WITHOUT_NAMESPACES();
        QFETCH(QStringList, burst);
        QFETCH(QStringList, after);
        QFETCH(QStringList, routesAfter);
        Lab lab;
        QVERIFY2(lab.watch, qPrintable(lab.error));
        QVERIFY(lab.runAtOnce(burst));
        for (const QString &step : after)
            QVERIFY(lab.run(step));
        QTRY_COMPARE(lab.watch->defaultRoutes(), routesAfter);
        QCOMPARE(lab.reports, QStringList{u"changed"_s});
    }

    // Only logind's own PrepareForSleep(false) is a resume: going to sleep is not, and the same
    // signal from anyone else on the bus is ignored.
    void resume_data()
    {
        QTest::addColumn<bool>("fromLogind");
        QTest::addColumn<bool>("goingToSleep");
        QTest::addColumn<int>("resumes");
        QTest::newRow("woke") << true << false << 1;
        QTest::newRow("going to sleep") << true << true << 0;
        QTest::newRow("impostor") << false << false << 0;
    }

    void resume()
    {
        QFETCH(bool, fromLogind);
        QFETCH(bool, goingToSleep);
        QFETCH(int, resumes);
        Login1StandIn logind(*m_bus, u"logind"_s);
        QVERIFY(logind.isReady());
        Login1StandIn impostor(*m_bus, u"impostor"_s, false);
        QVERIFY(impostor.isReady());
        NetworkWatch watch(10ms);
        QVERIFY(watch.watchesSleep());
        QSignalSpy resumed(&watch, &NetworkWatch::resumed);

        Login1StandIn &sender = fromLogind ? logind : impostor;
        QVERIFY(sender.prepareForSleep(goingToSleep));
        // A call from the same sender to the watch's connection is answered only after the
        // signal before it was taken in, and then queued to this thread ahead of what follows.
        const QDBusMessage ping = QDBusMessage::createMethodCall(QDBusConnection::systemBus().baseService(), u"/"_s,
                                                                 u"org.freedesktop.DBus.Peer"_s, u"Ping"_s);
        QVERIFY(sender.connection().call(ping).type() != QDBusMessage::InvalidMessage);
        // Then a real resume, which every row sees.
        QVERIFY(logind.prepareForSleep(false));
        QTRY_COMPARE(resumed.size(), resumes + 1);
        QCoreApplication::processEvents();
        QCOMPARE(resumed.size(), resumes + 1);
    }
};

QTEST_GUILESS_MAIN(TestNetworkWatch)
#include "tst_network_watch.moc"
