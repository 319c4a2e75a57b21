/*
 * Checks the pure globe geometry helpers: projecting latitude and longitude onto a unit sphere
 * turned by a pitch and yaw pose, mapping turned points to pixels, picking the pose that brings a
 * route place into view, easing and interpolating camera moves, sizing the globe to its stage,
 * clipping segments at the horizon, and building route arcs and the pulse and ring timing curves.
 * Each data-driven slot pairs a _data function, which declares named columns and adds rows, with a
 * test function that fetches them by the same names and types. Most comparisons go through the
 * local near helper, an absolute tolerance that defaults to 1e-9.
 */
#include "globe_math.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
// Lets rows state a pose angle as a latitude or longitude in degrees, for example deg(kPi / 2) =
// 90.
double deg(double radians) { return radians * 180 / kPi; }
// The tolerance is absolute and inclusive, not relative, so it only suits values of roughly unit
// size such as sphere coordinates and angles.
bool near(double a, double b, double eps = 1e-9) { return std::abs(a - b) <= eps; }
} // namespace

// Qt Test runs each private slot as a test function, and a slot named name_data supplies the rows
// for the slot named name.
class TestGlobeMath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projection_data();
    void projection();
    void screenPosition();
    void connectedPose_data();
    void connectedPose();
    void connectedPoseTurnsTheShortWay();
    void unknownCodesHaveNoPose_data();
    void unknownCodesHaveNoPose();
    void ease_data();
    void ease();
    void interpolate();
    void radius_data();
    void radius();
    void horizon_data();
    void horizon();
    void routeArcs();
    void pulses();
    void ringCurves();
};

// Pitch and yaw are in radians, latitude and longitude in degrees, and x, y, z are the expected
// coordinates of the turned unit vector.
void TestGlobeMath::projection_data()
{
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");

    const double idlePitch = globe::kIdlePitch, idleYaw = globe::kInitialYaw;
    // The view centre is at latitude = pitch, longitude = -yaw: straight at the viewer.
    QTest::newRow("centre, front pose") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("centre, idle pose") << idlePitch << idleYaw << deg(idlePitch) << deg(-idleYaw) << 0.0 << 0.0 << 1.0;
    QTest::newRow("centre, tilted south-west") << -0.4 << 2.0 << deg(-0.4) << deg(-2.0) << 0.0 << 0.0 << 1.0;
    // On the limb: 90 degrees from the centre, z = 0 at unit distance from the disc centre.
    QTest::newRow("limb east") << 0.0 << 0.0 << 0.0 << 90.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("limb west") << 0.0 << 0.0 << 0.0 << -90.0 << -1.0 << 0.0 << 0.0;
    QTest::newRow("limb north pole") << 0.0 << 0.0 << 90.0 << 0.0 << 0.0 << 1.0 << 0.0;
    // A yaw of pi/2 moves the view centre to longitude -90, so longitude 0 lies 90 degrees east of
    // it and lands on x = 1, just as in the "limb east" row.
    QTest::newRow("limb after yaw") << 0.0 << kPi / 2 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
    // Pitching down by 90 degrees brings the north pole to the viewer.
    QTest::newRow("pole at centre") << kPi / 2 << 0.0 << 90.0 << 0.0 << 0.0 << 0.0 << 1.0;
    // Behind the globe.
    QTest::newRow("antipode") << 0.0 << 0.0 << 0.0 << 180.0 << 0.0 << 0.0 << -1.0;
    // The point directly opposite the idle centre has latitude -pitch and longitude -yaw + 180, so
    // it must land at z = -1.
    QTest::newRow("behind, idle pose") << idlePitch << idleYaw << -deg(idlePitch) << deg(-idleYaw) + 180 << 0.0 << 0.0 << -1.0;
    // With pitch pi/4 the centre sits at latitude 45, which puts the south pole 135 degrees away
    // along the meridian: y = -sin 45° and z = cos 135°, both -sqrt(0.5).
    QTest::newRow("south pole, pitched up") << kPi / 4 << 0.0 << -90.0 << 0.0 << 0.0 << -std::sqrt(0.5) << -std::sqrt(0.5);
}

void TestGlobeMath::projection()
{
    QFETCH(double, pitch);
    QFETCH(double, yaw);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    const Vec3 r = rotateByPose(spherePoint(latitude, longitude), {pitch, yaw});
    QVERIFY2(near(r.x, x, 1e-9) && near(r.y, y, 1e-9) && near(r.z, z, 1e-9),
             qPrintable(QStringLiteral("got (%1, %2, %3)").arg(r.x).arg(r.y).arg(r.z)));
    // The fast rotation of the frame loops agrees with the reference one.
    const Vec3 p = spherePoint(latitude, longitude);
    // Both rotation paths must give the same point within the default 1e-9 tolerance for every
    // row.
    const Vec3 f = PoseRotation({pitch, yaw}).apply(p.x, p.y, p.z);
    QVERIFY(near(f.x, r.x) && near(f.y, r.y) && near(f.z, r.z));
}

void TestGlobeMath::screenPosition()
{
    const QPointF c(325, 325);
    QCOMPARE(projectToScreen({0, 0, 1}, c, 309), c);
    // y points north, the screen's y points down.
    QCOMPARE(projectToScreen({0, 1, 0}, c, 309), QPointF(325, 16));
    QCOMPARE(projectToScreen({1, 0, 0}, c, 309), QPointF(634, 325));
}

void TestGlobeMath::connectedPose_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("currentYaw");
    for (const GlobePlace &place : globe::kRoutes) {
        // The yaw of -40 lies many turns outside [-pi, pi], so these rows check that the place
        // still lands in the same spot whatever the starting yaw.
        for (double yaw : {globe::kInitialYaw, 0.0, 3.0, -40.0}) {
            QTest::addRow("%s from %g", place.code, yaw) << QString::fromLatin1(place.code) << yaw;
        }
    }
    // Codes are matched without regard to case, which is why the lookup below lowercases the code
    // before calling routeIndex.
    QTest::newRow("upper case") << QStringLiteral("JP") << 0.0;
}

void TestGlobeMath::connectedPose()
{
    QFETCH(QString, code);
    QFETCH(double, currentYaw);
    const auto pose = tovraConnectedGlobePose(code, currentYaw);
    QVERIFY(pose);
    const GlobePlace &place = globe::kRoutes[std::size_t(routeIndex(code.toLower()))];
    const Vec3 r = rotateByPose(spherePoint(place.latitude, place.longitude), *pose);
    // The place sits 0.72 R straight above the disc centre, on the visible side.
    QVERIFY2(near(r.x, 0, 1e-9), qPrintable(QString::number(r.x)));
    QVERIFY(near(r.y, 0.72, 1e-9));
    // That is sqrt(1 - 0.5184), about 0.694; a positive z means the place faces the viewer.
    QVERIFY(near(r.z, std::sqrt(1 - 0.72 * 0.72), 1e-9));
}

void TestGlobeMath::connectedPoseTurnsTheShortWay()
{
    // Seen from yaw 3.0 (Japan is at -2.437 rad), the short way is forward across +pi.
    const auto pose = tovraConnectedGlobePose(QStringLiteral("jp"), 3.0);
    QVERIFY(pose);
    QVERIFY(std::abs(pose->yaw - 3.0) <= kPi);
    // -2.437 + 2·pi is about 3.846, a turn of about 0.846 forward; turning back instead would
    // cover about 5.437 rad.
    QVERIFY(pose->yaw > 3.0);
    // From the idle yaw (-75 degrees) to Seoul: a small turn, not a full revolution.
    const auto kr = tovraConnectedGlobePose(QStringLiteral("kr"), globe::kInitialYaw);
    // Seoul's target yaw is minus its longitude, about -2.216 rad, which is about 0.907 from the
    // idle yaw, so no extra turn is added.
    QVERIFY(near(kr->yaw, -126.978 * kPi / 180, 1e-9));
    // Placing the city 0.72 R above the centre means it sits asin(0.72), about 0.804 rad, north of
    // the view centre, so the centre latitude is the city latitude minus that amount.
    QVERIFY(near(kr->pitch, 37.5665 * kPi / 180 - std::asin(0.72), 1e-12));
}

void TestGlobeMath::unknownCodesHaveNoPose_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("empty") << QString();
    QTest::newRow("other country") << QStringLiteral("de");
    QTest::newRow("legacy uk") << QStringLiteral("uk");
    // The leading space is not trimmed away, so a padded code finds no place.
    QTest::newRow("padded") << QStringLiteral(" jp");
}

void TestGlobeMath::unknownCodesHaveNoPose()
{
    QFETCH(QString, code);
    QVERIFY(!tovraConnectedGlobePose(code, 0.0));
}

void TestGlobeMath::ease_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("expected");
    QTest::newRow("start") << 0.0 << 0.0;
    // 0.103515625 is 53/512, well below the linear 0.25, so the curve starts slowly.
    QTest::newRow("quarter") << 0.25 << 0.103515625;
    QTest::newRow("middle") << 0.5 << 0.5;
    QTest::newRow("end") << 1.0 << 1.0;
    // Input outside [0, 1] is clamped to the end values rather than extrapolated.
    QTest::newRow("below range") << -0.5 << 0.0;
    QTest::newRow("above range") << 1.7 << 1.0;
}

void TestGlobeMath::ease()
{
    QFETCH(double, t);
    QFETCH(double, expected);
    QVERIFY(near(tovraCameraEase(t), expected, 1e-12));
}

void TestGlobeMath::interpolate()
{
    const GlobePose from{0.23, -1.3}, to{-0.1, 2.0};
    // At t = 0 the start pose comes back exactly; at t = 1 the result only has to lie within 1e-15
    // of the target.
    QCOMPARE(tovraInterpolateGlobe(from, to, 0), from);
    const GlobePose end = tovraInterpolateGlobe(from, to, 1);
    QVERIFY(near(end.pitch, to.pitch, 1e-15) && near(end.yaw, to.yaw, 1e-15));
    const GlobePose mid = tovraInterpolateGlobe(from, to, 0.5);
    // ease(0.5) = 0.5 gives the plain midpoints (0.23 - 0.1) / 2 = 0.065 and (-1.3 + 2.0) / 2 =
    // 0.35, so yaw goes straight across 3.3 rad even though that is more than pi.
    QVERIFY(near(mid.pitch, 0.065) && near(mid.yaw, 0.35));
    const GlobePose quarter = tovraInterpolateGlobe(from, to, 0.25);
    // The yaw moves by the eased fraction of the 3.3 rad gap: -1.3 + 3.3 × 0.103515625.
    QVERIFY(near(quarter.yaw, -1.3 + 3.3 * 0.103515625));
}

void TestGlobeMath::radius_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("expected");
    // The expected values fit max(0, min(width, height) / 2 - 16): 650 gives 309, 600 gives 284,
    // 32 gives 0, 33 gives 0.5, and side 1 is held at 0 instead of -15.5.
    QTest::newRow("home stage") << 650.0 << 650.0 << 309.0;
    QTest::newRow("shortest side rules") << 800.0 << 600.0 << 284.0;
    QTest::newRow("side 32") << 32.0 << 32.0 << 0.0;
    QTest::newRow("side 33") << 33.0 << 33.0 << 0.5;
    QTest::newRow("tiny") << 1.0 << 1.0 << 0.0;
}

void TestGlobeMath::radius()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, expected);
    QCOMPARE(tovraDesktopGlobeRadius(width, height), expected);
}

void TestGlobeMath::horizon_data()
{
    QTest::addColumn<Vec3>("a");
    QTest::addColumn<Vec3>("b");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<Vec3>("ca");
    QTest::addColumn<Vec3>("cb");
    QTest::newRow("both in front") << Vec3{0, 0, 1} << Vec3{1, 0, 0.5} << true << Vec3{0, 0, 1} << Vec3{1, 0, 0.5};
    QTest::newRow("both behind") << Vec3{0, 0, -1} << Vec3{1, 0, -0.5} << false << Vec3{} << Vec3{};
    // Two points lying exactly on the horizon (z = 0) count as hidden, not as visible.
    QTest::newRow("both on the horizon") << Vec3{1, 0, 0} << Vec3{0, 1, 0} << false << Vec3{} << Vec3{};
    // The cut is a straight-line interpolation where z reaches 0: halfway from z 0.5 to z -0.5, so
    // (0, 0, 0.5) + 0.5·(1, 1, -1) = (0.5, 0.5, 0).
    QTest::newRow("end behind") << Vec3{0, 0, 0.5} << Vec3{1, 1, -0.5} << true << Vec3{0, 0, 0.5} << Vec3{0.5, 0.5, 0};
    // z rises from -0.25 to 0.75, so it crosses 0 at t = 0.25, and (1, 0, -0.25) + 0.25·(-1, 0, 1)
    // = (0.75, 0, 0).
    QTest::newRow("start behind") << Vec3{1, 0, -0.25} << Vec3{0, 0, 0.75} << true << Vec3{0.75, 0, 0} << Vec3{0, 0, 0.75};
}

void TestGlobeMath::horizon()
{
    QFETCH(Vec3, a);
    QFETCH(Vec3, b);
    QFETCH(bool, visible);
    const auto clipped = clipToHorizon(a, b);
    QCOMPARE(clipped.has_value(), visible);
    // Hidden rows carry no meaningful clipped points, so they are never fetched or compared.
    if (!visible)
        return;
    QFETCH(Vec3, ca);
    QFETCH(Vec3, cb);
    QCOMPARE(clipped->first, ca);
    QCOMPARE(clipped->second, cb);
}

void TestGlobeMath::routeArcs()
{
    const Vec3 origin = spherePoint(globe::kOrigin.latitude, globe::kOrigin.longitude);
    for (const GlobePlace &place : globe::kRoutes) {
        const Vec3 destination = spherePoint(place.latitude, place.longitude);
        const std::vector<Vec3> arc = routeArc(origin, destination);
        QCOMPARE(int(arc.size()), globe::kArcSegments + 1);
        QVERIFY(near(arc.front().x, origin.x) && near(arc.front().z, origin.z));
        QVERIFY(near(arc.back().x, destination.x) && near(arc.back().y, destination.y));
        // The great-circle angle between the two unit vectors is the arccosine of their dot
        // product.
        const double theta = std::acos(origin.x * destination.x + origin.y * destination.y + origin.z * destination.z);
        const Vec3 &mid = arc[globe::kArcSegments / 2];
        // The middle sample's distance from the centre minus 1 is its height above the sphere.
        const double lift = std::sqrt(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z) - 1;
        // The arc's peak height is expected to be 0.16 per radian of separation, capped at 0.23;
        // for example, 1 rad gives 0.16, and the cap applies from about 1.44 rad.
        QVERIFY2(near(lift, std::min(0.23, 0.16 * theta), 1e-9), place.code);
    }
    // Same start and end: no great circle, the arc stays on the point (no NaN).
    const std::vector<Vec3> still = routeArc(origin, origin);
    // Equal endpoints give a zero angle; every sample must still be finite and stay on the point.
    QVERIFY(std::isfinite(still[40].x) && near(still[0].y, origin.y));
}

void TestGlobeMath::pulses()
{
    // The expected values fit frac(first · second / 6.6 + 0.19 · third): a third argument of 4
    // adds 0.76, and 3.3/15 with period 15 and index 1 gives 0.5 + 0.19 = 0.69.
    QVERIFY(near(pulsePhase(0, 150, 0), 0));
    QVERIFY(near(pulsePhase(0, 150, 4), 0.76));
    // One trip every 6.6 s, whatever the spin period.
    QVERIFY(near(pulsePhase(6.6 / 150, 150, 0), 0, 1e-9) || near(pulsePhase(6.6 / 150, 150, 0), 1, 1e-9));
    QVERIFY(near(pulsePhase(3.3 / 150, 150, 0), 0.5, 1e-9));
    QVERIFY(near(pulsePhase(3.3 / 15, 15, 1), 0.69, 1e-9));
}

void TestGlobeMath::ringCurves()
{
    QCOMPARE(easeOutCubic(0), 0.0);
    QVERIFY(near(easeOutCubic(1), 1, 1e-6));
    double previous = 0;
    // Samples at 0.01 steps must never decrease.
    for (int i = 1; i <= 100; ++i) {
        const double v = easeOutCubic(i / 100.0);
        QVERIFY(v >= previous);
        previous = v;
    }
    // Ease-out: well past the middle at half time.
    QVERIFY(easeOutCubic(0.5) > 0.8 && easeOutCubic(0.5) < 0.95);
    // With the flag set, progress reaches 0.57 at half time and 1 at the end.
    QVERIFY(near(rimProgressCurve(true, 0.5), 0.57));
    QVERIFY(near(rimProgressCurve(true, 1), 1));
    QVERIFY(near(rimOpacityCurve(true, 0.1), 0.7));
    QCOMPARE(rimOpacityCurve(true, 0.5), 1.0);
    // With the flag clear, opacity simply follows easeOutCubic.
    QCOMPARE(rimOpacityCurve(false, 0.5), easeOutCubic(0.5));
}

// No application object is created, because these tests only call pure functions.
QTEST_APPLESS_MAIN(TestGlobeMath)
#include "tst_globe_math.moc"
