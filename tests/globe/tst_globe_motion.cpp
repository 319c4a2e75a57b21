/*
 * Drives the time-based pieces through their setters and watches them through getters, the changed
 * signal and QTRY polling, which spins the event loop until the timers move things on. GlobeCamera
 * holds a pose, a focus code and label, and an emphasis level. It starts a move when a connected
 * server's code has a pose, and it runs its clocks only while it is on screen, active and allowed
 * to animate. DesktopConnectionRing maps its phase to progress, arc opacity and glow. The Quick
 * items built on both stop their clocks when they are hidden, minimised or left without a window.
 */
#include "desktop_connection_ring.h"
#include "globe_camera.h"
#include "tovra_globe_background.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
bool near(double a, double b, double eps = 1e-9) { return std::abs(a - b) <= eps; }
// The result is dereferenced without a check, so the helper only suits codes that have a pose,
// such as jp.
GlobePose jpPoseFrom(double yaw) { return *tovraConnectedGlobePose(QStringLiteral("jp"), yaw); }

// A camera whose clocks may run, with short periods.
std::unique_ptr<GlobeCamera> runningCamera(int spinMs = 20000, int focusMs = 150)
{
    // Arguments are the spin period and focus-move duration in milliseconds; 150 ms lets focus
    // moves finish well inside QTRY's timeout.
    auto camera = std::make_unique<GlobeCamera>(spinMs, focusMs);
    // A freshly built camera does not animate, as startsOnTheIdlePose shows; marking it on screen
    // lets its clocks start.
    camera->setOnScreen(true);
    return camera;
}
} // namespace

class TestGlobeMotion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheIdlePose();
    void focusJumpsWithoutAnimations();
    void unknownRegionKeepsSpinning();
    void sameRegionDoesNotMoveAgain();
    void disconnectSwingsOnAndSpinsWithoutJump();
    void clocksRunOnlyWhenAllowed_data();
    void clocksRunOnlyWhenAllowed();
    void spinResumesWhereItStopped();
    void ringPhasesWithoutMotion();
    void ringAnimatesToItsEnd();
    void itemClocksStopWhenUnseen();
};

void TestGlobeMotion::startsOnTheIdlePose()
{
    GlobeCamera camera;
    // The yaw is -75 degrees in radians, and the pitch is the idle pitch.
    QCOMPARE(camera.pose(), (GlobePose{0.23, -1.3089969389957472}));
    QCOMPARE(camera.emphasis(), 0.0);
    QVERIFY(!camera.isFocused() && !camera.isTransitioning() && !camera.isAnimating());
}

void TestGlobeMotion::focusJumpsWithoutAnimations()
{
    GlobeCamera camera;
    camera.setAnimationsDisabled(true);
    camera.setOnScreen(true);
    // The code arrives in upper case and is stored in lower case.
    camera.setServer(true, QStringLiteral("JP"), QStringLiteral("Tokyo"));
    QVERIFY(camera.isFocused());
    QCOMPARE(camera.focusCode(), QStringLiteral("jp"));
    QCOMPARE(camera.focusLabel(), QStringLiteral("Tokyo"));
    // The target is taken from the idle yaw because a camera with animations disabled never spun
    // away from it.
    const GlobePose target = jpPoseFrom(globe::kInitialYaw);
    QVERIFY(near(camera.pose().pitch, target.pitch) && near(camera.pose().yaw, target.yaw));
    QCOMPARE(camera.emphasis(), 1.0);
    QVERIFY(!camera.isAnimating());
}

void TestGlobeMotion::unknownRegionKeepsSpinning()
{
    auto camera = runningCamera();
    QVERIFY(camera->isAnimating());
    camera->setServer(true, QStringLiteral("de"), QStringLiteral("Frankfurt"));
    QVERIFY(!camera->isFocused() && !camera->isTransitioning());
    QCOMPARE(camera->emphasis(), 0.0);
    QCOMPARE(camera->pose().pitch, globe::kIdlePitch);
    // The place has no pose, so the label is dropped even though one was passed in.
    QVERIFY(camera->focusLabel().isEmpty());
}

void TestGlobeMotion::sameRegionDoesNotMoveAgain()
{
    auto camera = runningCamera();
    camera->setServer(true, QStringLiteral("jp"), QStringLiteral("Tokyo"));
    QTRY_COMPARE(camera->emphasis(), 1.0);
    const GlobePose settled = camera->pose();
    // The spy is attached after the move has settled, so it counts only emissions caused by the
    // second call.
    QSignalSpy labels(camera.get(), &GlobeCamera::focusLabelChanged);
    camera->setServer(true, QStringLiteral("JP"), QStringLiteral("Osaka"));
    // Same region: no new move (a restart would drop the emphasis to 0), the label follows.
    QCOMPARE(camera->emphasis(), 1.0);
    QCOMPARE(camera->pose(), settled);
    QCOMPARE(camera->focusLabel(), QStringLiteral("Osaka"));
    // Exactly one label change and no pose change shows the call only relabelled the focus.
    QCOMPARE(labels.count(), 1);
}

void TestGlobeMotion::disconnectSwingsOnAndSpinsWithoutJump()
{
    auto camera = runningCamera();
    camera->setServer(true, QStringLiteral("kr"), QStringLiteral("Seoul"));
    QTRY_COMPARE(camera->emphasis(), 1.0);
    const GlobePose focused = camera->pose();

    std::vector<GlobePose> poses;
    std::vector<bool> moving;
    // Records each emitted frame's pose and whether a move was still running at that point.
    connect(camera.get(), &GlobeCamera::changed, this, [&] {
        poses.push_back(camera->pose());
        moving.push_back(camera->isTransitioning());
    });
    camera->setServer(false, QStringLiteral("kr"), QStringLiteral("Seoul"));
    // Focus clears and the move starts synchronously, inside the call itself.
    QVERIFY(!camera->isFocused() && camera->isTransitioning());
    QTRY_VERIFY(!camera->isTransitioning());
    const std::size_t movedAt = poses.size();
    // Keep spinning for a few frames after the move ended.
    QTRY_VERIFY(poses.size() > movedAt + 5);

    // The first recorded frame starts from the settled focus pose, with no jump.
    QCOMPARE(poses.front(), focused);
    for (std::size_t i = 1; i < poses.size(); ++i) {
        // Pitch gets a looser bound because the move swings it from Seoul's focus pitch of about
        // -0.15 to 0.23, about 0.38 rad in 150 ms, while yaw only advances by spin.
        QVERIFY2(near(poses[i].yaw, poses[i - 1].yaw, 0.03) && near(poses[i].pitch, poses[i - 1].pitch, 0.2),
                 qPrintable(QStringLiteral("jump at frame %1: %2 -> %3").arg(i).arg(poses[i - 1].yaw).arg(poses[i].yaw)));
    }
    // The move ended at pitch 0.23, 0.045 rad past the focus, and the spin took over from there.
    const auto settled = std::find(moving.begin(), moving.end(), false) - moving.begin();
    const GlobePose end = poses[std::size_t(settled)];
    QVERIFY(near(end.pitch, 0.23));
    QVERIFY(near(end.yaw, focused.yaw + 0.045, 1e-9));
    QVERIFY(poses.back().yaw > end.yaw);
    QCOMPARE(camera->emphasis(), 0.0);
}

void TestGlobeMotion::clocksRunOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<bool>("animationsDisabled");
    QTest::addColumn<bool>("running");
    QTest::newRow("foreground, seen") << true << true << false << true;
    QTest::newRow("background") << false << true << false << false;
    QTest::newRow("not on screen") << true << false << false << false;
    QTest::newRow("animations disabled") << true << true << true << false;
}

void TestGlobeMotion::clocksRunOnlyWhenAllowed()
{
    QFETCH(bool, active);
    QFETCH(bool, onScreen);
    QFETCH(bool, animationsDisabled);
    QFETCH(bool, running);
    // A 5000 ms focus move is still running when the flags are changed, so the emphasis check
    // below can tell a jump to the end apart from a finished move.
    GlobeCamera camera(20000, 5000);
    camera.setOnScreen(true);
    camera.setServer(true, QStringLiteral("gb"), QStringLiteral("London"));
    QVERIFY(camera.isAnimating());
    camera.setActive(active);
    camera.setOnScreen(onScreen);
    camera.setAnimationsDisabled(animationsDisabled);
    QCOMPARE(camera.isAnimating(), running);
    if (animationsDisabled)
        QCOMPARE(camera.emphasis(), 1.0); // the move jumped to its end
    // Nothing ticks while stopped.
    if (!running) {
        // Waits 60 ms and expects no emission at all from a stopped camera.
        QSignalSpy ticks(&camera, &GlobeCamera::changed);
        QTest::qWait(60);
        QCOMPARE(ticks.count(), 0);
    }
}

void TestGlobeMotion::spinResumesWhereItStopped()
{
    // A 2000 ms spin period makes rotation advance quickly enough to measure within a short wait.
    auto camera = runningCamera(2000);
    QTRY_VERIFY(camera->rotation() > 0.02);
    camera->setOnScreen(false);
    const double stoppedAt = camera->rotation();
    QTest::qWait(50);
    QCOMPARE(camera->rotation(), stoppedAt);
    camera->setOnScreen(true);
    QTRY_VERIFY(camera->rotation() > stoppedAt);
    // The resumed value stays close to where it stopped, so time spent off screen is not made up
    // afterwards.
    QVERIFY(camera->rotation() < stoppedAt + 0.2);
}

void TestGlobeMotion::ringPhasesWithoutMotion()
{
    DesktopConnectionRing ring;
    QCOMPARE(ring.progress(), 0.0);
    QCOMPARE(ring.arcOpacity(), 0.0);
    // With reduced motion each phase jumps straight to its final values, and glow stays 0.
    ring.setReduceMotion(true);
    ring.setPhase(DesktopConnectionRing::Connecting);
    QVERIFY(near(ring.progress(), 0.08) && near(ring.arcOpacity(), 0.95));
    QCOMPARE(ring.glow(), 0.0);
    ring.setPhase(DesktopConnectionRing::Connected);
    QVERIFY(near(ring.progress(), 1) && near(ring.arcOpacity(), 0.52));
    QCOMPARE(ring.glow(), 0.0);
    ring.setPhase(DesktopConnectionRing::Idle);
    // Idle keeps the sweep and fades it out.
    QVERIFY(near(ring.progress(), 1) && near(ring.arcOpacity(), 0));
    QVERIFY(!ring.animating());
}

void TestGlobeMotion::ringAnimatesToItsEnd()
{
    // The ring needs a shown window for its clock to run, as the last test in this class checks.
    QQuickWindow window;
    window.resize(400, 400);
    auto *ring = new DesktopConnectionRing(window.contentItem());
    ring->setSize(QSizeF(400, 400));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ring->setPhase(DesktopConnectionRing::Connecting);
    QVERIFY(ring->animating());
    // Linear while connecting: the head glows at full opacity share.
    QTRY_VERIFY(ring->progress() > 0.3);
    // While connecting, glow follows arc opacity exactly.
    QVERIFY(near(ring->glow(), ring->arcOpacity()));
    ring->setPhase(DesktopConnectionRing::Connected);
    const double from = ring->progress();
    QVERIFY(ring->glow() > 0);
    // The Connected sweep is given up to 3 s to reach its end.
    QTRY_VERIFY_WITH_TIMEOUT(!ring->animating(), 3000);
    // Progress was below 1 when the phase changed, so the sweep really animated up to 1.
    QVERIFY(from < 1);
    QVERIFY(near(ring->progress(), 1) && near(ring->arcOpacity(), 0.52));
    QCOMPARE(ring->glow(), 0.0);
}

void TestGlobeMotion::itemClocksStopWhenUnseen()
{
    QQuickWindow window;
    window.resize(400, 400);
    auto *globe = new TovraGlobeBackground(20000, 5000, window.contentItem());
    globe->setSize(QSizeF(400, 400));
    auto *ring = new DesktopConnectionRing(window.contentItem());
    ring->setSize(QSizeF(400, 400));
    // Before the window is shown the item has nothing to draw into, so its clock stays stopped.
    QVERIFY(!globe->animating());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(globe->animating());
    ring->setPhase(DesktopConnectionRing::Connecting);
    QVERIFY(ring->animating());

    // Hidden item (or a hidden ancestor).
    globe->setVisible(false);
    ring->setVisible(false);
    QVERIFY(!globe->animating());
    QVERIFY(!ring->animating());
    globe->setVisible(true);
    ring->setVisible(true);
    // After hiding and showing the item, clocks resume at once, without needing to poll.
    QVERIFY(globe->animating());
    QVERIFY(ring->animating());
    // Hiding an ancestor stops the clock too, even though the item itself stays visible.
    window.contentItem()->setVisible(false);
    QVERIFY(!globe->animating());
    window.contentItem()->setVisible(true);
    QVERIFY(globe->animating());

    // Minimised window.
    window.showMinimized();
    // Window state changes arrive asynchronously, so the globe is polled; the ring is then checked
    // directly.
    QTRY_VERIFY(!globe->animating());
    QVERIFY(!ring->animating());
    window.showNormal();
    QTRY_VERIFY(globe->animating());
    QVERIFY(ring->animating());

    // Hidden window (the tray keeps the application running).
    window.hide();
    QTRY_VERIFY(!globe->animating());
    QVERIFY(!ring->animating());
    window.show();
    QTRY_VERIFY(globe->animating());

    // Leaving the item's window behind: nothing runs without a window.
    globe->setParentItem(nullptr);
    QVERIFY(!globe->animating());
    delete globe;
}

// Creates an application object, which the windows in these tests need.
QTEST_MAIN(TestGlobeMotion)
#include "tst_globe_motion.moc"
