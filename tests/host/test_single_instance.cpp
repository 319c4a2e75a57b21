// One client per login session on Linux: the real program started against a first instance in
// this process, and twice on its own.
#include "root/window_controller.h"
#include "host_window.h"
#include "posix/session_instance.h"
#include "session_clients.h"

#include <QLocalSocket>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Each test runs against the socket path and client processes provided by SessionClients.
// cleanup() runs after every test, so one test's server or socket file does not answer the next
// test.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    SessionClients m_session;

    QString socketPath() const { return m_session.socketPath(); }
    QProcess *startClient() { return m_session.start(); }
    QByteArray askToActivate() const { return m_session.askToActivate(); }

    // Waits up to 15 s, and only if the process is still running. The process passes only if it
    // exited on its own with code 0; a crash, a non-zero code or still running after the wait all
    // count as failure.
    static bool finishesWithZero(QProcess *process)
    {
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(15000))
            return false;
        return process->exitStatus() == QProcess::NormalExit
            && process->exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_session.isValid());
        // Group and others must not be able to read the runtime directory before it becomes
        // XDG_RUNTIME_DIR.
        QCOMPARE(QFile::permissions(m_session.runtimePath()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // The variables are set before defaultSocketPath() is compared below. That comparison
        // shows the instance code, under this environment, picks the same socket the helper's
        // clients will use.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_session.runtimePath()));
        qputenv("XDG_SESSION_ID", m_session.sessionId().toUtf8());
        qputenv("TOVRA_DATA_DIR", QFile::encodeName(m_session.dataPath()));
        QCOMPARE(SessionInstance::defaultSocketPath(), socketPath());
    }

    void cleanup()
    {
        m_session.killAll();
        // Deletes a socket file that a killed client may have left, so the next test starts with
        // nothing at that path.
        QLocalServer::removeServer(socketPath());
    }

    // The three states the first window can be in before a second client starts; each must end
    // visible and not minimised.
    void secondStartBringsFirstWindowForward_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("hidden in the tray") << "hidden";
        QTest::newRow("minimised") << "minimised";
        QTest::newRow("behind other windows") << "shown";
    }

    void secondStartBringsFirstWindowForward()
    {
        QFETCH(QString, before);
        SessionInstance first(socketPath());
        // The test process itself becomes the primary instance, so the spawned client is the
        // second one and asks it to activate.
        QCOMPARE(first.claim(), SessionInstance::Claim::Primary);
        QQuickWindow window;
        WindowController controller(&window);
        controller.setupDesktopWindow();
        HostWindow host(controller);
        // Activation succeeds only when bringForward() does, which needs the window to have been
        // revealed first.
        first.setActivationHandler([&host] { return host.bringForward(); });
        QSignalSpy revealed(&host, &HostWindow::revealed);
        // Before the first frame bringForward() returns false, as windowStaysUnseenUntilFirstFrame
        // checks, so the reveal has to finish here.
        host.revealAfterFirstFrame();
        QVERIFY(revealed.wait(5000));
        QVERIFY(window.isVisible());
        QCOMPARE(window.opacity(), 1.0);

        if (before == "hidden")
            window.hide();
        else if (before == "minimised")
            window.showMinimized();

        QProcess *second = startClient();
        // The first instance has to keep serving while the second one waits for its answer.
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 15000);
        QVERIFY(finishesWithZero(second));
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
    }

    void windowStaysUnseenUntilFirstFrame()
    {
        QQuickWindow window;
        WindowController controller(&window);
        HostWindow host(controller);
        QVERIFY(!host.bringForward()); // nothing to bring forward before the first frame
        // Connected before the host's own handler, so it sees the window as the frame left it.
        qreal opacityAtFirstFrame = -1;
        bool visibleAtFirstFrame = false;
        // Records only the first frame, with -1 meaning not seen yet, since a real opacity is
        // never negative.
        connect(&window, &QQuickWindow::frameSwapped, this, [&] {
            if (opacityAtFirstFrame < 0) {
                opacityAtFirstFrame = window.opacity();
                visibleAtFirstFrame = window.isVisible();
            }
        });
        QSignalSpy revealed(&host, &HostWindow::revealed);
        host.revealAfterFirstFrame();
        // revealAfterFirstFrame() returns before any frame has been drawn, so the host is not
        // revealed yet.
        QVERIFY(!host.isRevealed());
        QVERIFY(revealed.wait(5000));
        QVERIFY(visibleAtFirstFrame); // shown, so that it renders...
        QCOMPARE(opacityAtFirstFrame, 0.0); // ...but not seen
        QCOMPARE(window.opacity(), 1.0);
        QVERIFY(host.bringForward());
    }

    void startingTwiceLeavesOneProcess()
    {
        QProcess *first = startClient();
        // The first client needs time to start and take the socket; this polls for up to 20 s
        // until it answers that its window is shown.
        QTRY_COMPARE_WITH_TIMEOUT(askToActivate(), QByteArray("shown\n"), 20000);
        QProcess *second = startClient();
        QVERIFY(finishesWithZero(second));
        // The second start must exit by itself with 0 while the first keeps running and still
        // answers.
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(askToActivate(), QByteArray("shown\n"));
    }

    void startAfterCrashTakesOver()
    {
        QProcess *crashed = startClient();
        QTRY_COMPARE_WITH_TIMEOUT(askToActivate(), QByteArray("shown\n"), 20000);
        crashed->kill(); // SIGKILL: the socket file stays behind
        QVERIFY(crashed->waitForFinished());
        QVERIFY(QFile::exists(socketPath()));
        // Nothing listens on the stale file, so the query gets an empty answer. The next client
        // must still take over rather than treat the file as a live first instance.
        QVERIFY(askToActivate().isEmpty());

        QProcess *next = startClient();
        QTRY_COMPARE_WITH_TIMEOUT(askToActivate(), QByteArray("shown\n"), 20000);
        QCOMPARE(next->state(), QProcess::Running);
    }

    void garbageDoesNotActivate()
    {
        SessionInstance first(socketPath());
        QCOMPARE(first.claim(), SessionInstance::Claim::Primary);
        int activations = 0;
        // The handler counts its calls, so activations staying at 0 shows the 200 junk bytes never
        // triggered an activation.
        first.setActivationHandler([&] { return ++activations > 0; });
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        QVERIFY(socket.waitForConnected(1000));
        socket.write(QByteArray(200, 'x'));
        // The server has to drop a connection that sent junk; QTRY_ spins the event loop so the
        // server can read the bytes and close.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(activations, 0);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
