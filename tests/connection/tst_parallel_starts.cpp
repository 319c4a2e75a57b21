// Many starts of the real program at once in one login session, on a real display: one instance
// stays, every other start ends silently with code 0 after asking it to come forward, and no start
// shows the "could not start" box, also while the first is still busy starting.

#include "session_clients.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStarts = 20;

// Top-level windows on the display titled like the client (its window, or its error box).
int windowsTitledTovra()
{
    QProcess tree;
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    if (!tree.waitForFinished(20'000))
        return -1;
    int count = 0;
    for (const QByteArray &line : tree.readAllStandardOutput().split('\n')) {
        if (line.contains("\"Tovra VPN\""))
            ++count;
    }
    return count;
}

// Connections that wait for a listener inside `directory` to take them (Linux). The kernel knows
// a listener by the path it was bound to, which may be a private name that was renamed since.
int connectionsWaitingIn(const QString &directory)
{
    QFile table(u"/proc/net/unix"_s);
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Num RefCount Protocol Flags Type St Inode Path; the listener's side of a connection not
        // yet accepted is in state 02 and carries the path
        if (fields.size() == 8 && fields.at(5) == "02" && fields.at(7).startsWith(QFile::encodeName(directory) + '/'))
            ++count;
    }
    return count;
}

} // namespace

class TestParallelStarts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SessionClients> m_session;

    QProcess *start()
    {
        QProcessEnvironment display;
        display.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        display.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        return m_session->start(display);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display: run under xvfb-run");
    }

    void init()
    {
        m_session = std::make_unique<SessionClients>(u"parallel"_s);
        QVERIFY(m_session->isValid());
    }

    void cleanup() { m_session.reset(); }

    void oneInstanceStaysAndTheOthersEndSilently_data()
    {
        QTest::addColumn<bool>("firstIsBusy");
        QTest::newRow("all at once") << false;
        // The first one listens but takes no call yet (as while it loads its pages): the others
        // must all be able to leave their call with it, not queue one by one behind the first
        // of them to call.
        QTest::newRow("while the first is busy starting") << true;
    }

    void oneInstanceStaysAndTheOthersEndSilently()
    {
        QFETCH(bool, firstIsBusy);
        QProcess *first = nullptr;
        if (firstIsBusy) {
            first = start();
            QTRY_COMPARE_WITH_TIMEOUT(m_session->askToActivate(), QByteArray("shown\n"), 60'000);
            QVERIFY(::kill(pid_t(first->processId()), SIGSTOP) == 0);
        }
        while (int(m_session->clients().size()) < kStarts)
            start();
        for (const auto &client : m_session->clients())
            QVERIFY2(client->waitForStarted(30'000), qPrintable(client->errorString()));

        if (firstIsBusy) {
            // Every later start leaves its call; then the first one gets going.
            QTest::qWaitFor([&] { return connectionsWaitingIn(m_session->runtimePath()) >= kStarts - 1; }, 60'000);
            const int waiting = connectionsWaitingIn(m_session->runtimePath());
            QVERIFY(::kill(pid_t(first->processId()), SIGCONT) == 0);
            QCOMPARE(waiting, kStarts - 1);
        }

        // A start that shows an error box waits for someone to close it: it never ends by itself.
        QTest::qWaitFor([&] { return m_session->running() <= 1; }, 120'000);
        QCOMPARE(m_session->running(), 1);
        if (first)
            QCOMPARE(first->state(), QProcess::Running);
        for (const auto &client : m_session->clients()) {
            if (client->state() != QProcess::NotRunning)
                continue;
            QCOMPARE(client->exitStatus(), QProcess::NormalExit);
            QCOMPARE(client->exitCode(), 0);
        }
        // The one that stays shows its window, and it is the only window of the client.
        QTRY_COMPARE_WITH_TIMEOUT(m_session->askToActivate(), QByteArray("shown\n"), 60'000);
        QCOMPARE(windowsTitledTovra(), 1);
    }
};

QTEST_GUILESS_MAIN(TestParallelStarts)
#include "tst_parallel_starts.moc"
