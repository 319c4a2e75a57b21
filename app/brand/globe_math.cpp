/*
 * Pure geometry for the globe. Latitude and longitude become unit-sphere points, with y pointing
 * up and z towards the viewer. A pose rotates those points, and the rotated points are projected
 * or clipped at the horizon. Camera poses are interpolated with smootherstep, and a focus pose is
 * chosen so the camera turns the shorter way. Route arcs are slerped great circles lifted at their
 * middle. The same file holds the pulse phase per route and the ease curves of the connection
 * ring.
 */
#include "globe_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
// Highest lift of a route arc above the surface, and its growth with the arc's angle.
constexpr double kArcMaxLift = 0.23;
constexpr double kArcLiftPerRadian = 0.16;
} // namespace

Vec3 spherePoint(double latitudeDeg, double longitudeDeg)
{
    const double phi = latitudeDeg * kDeg;
    const double lambda = longitudeDeg * kDeg;
    // Latitude 0, longitude 0 maps to (0, 0, 1); longitude 90 maps to (1, 0, 0).
    return {std::sin(lambda) * std::cos(phi), std::sin(phi), std::cos(phi) * std::cos(lambda)};
}

PoseRotation::PoseRotation(const GlobePose &pose)
    : cp(std::cos(pose.pitch)), sp(std::sin(pose.pitch)), cy(std::cos(pose.yaw)),
      sy(std::sin(pose.yaw))
{
}

Vec3 rotateByPose(const Vec3 &p, const GlobePose &pose)
{
    return PoseRotation(pose).apply(p.x, p.y, p.z);
}

std::optional<std::pair<Vec3, Vec3>> clipToHorizon(const Vec3 &a, const Vec3 &b)
{
    // Both ends lie behind the globe, so no part of the segment is visible.
    if (a.z <= 0 && b.z <= 0)
        return std::nullopt;
    const auto crossing = [&] {
        // t is where z reaches zero along the segment: a.z = -0.2 and b.z = 0.6 give t = 0.25.
        const double t = a.z / (a.z - b.z);
        return Vec3{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0.0};
    };
    if (a.z < 0)
        return std::pair{crossing(), b};
    if (b.z < 0)
        return std::pair{a, crossing()};
    return std::pair{a, b};
}

double tovraDesktopGlobeRadius(double width, double height)
{
    // A 400 × 300 item gives 150 - 16 = 134; items smaller than 32 on a side give 0.
    return std::max(0.0, std::min(width, height) / 2.0 - 16.0);
}

double tovraCameraEase(double t)
{
    const double u = std::clamp(t, 0.0, 1.0);
    // This is 6u⁵ - 15u⁴ + 10u³: 0.5 maps to 0.5, and the slope is zero at both ends, so moves
    // start and stop gently.
    return u * u * u * (u * (6 * u - 15) + 10);
}

GlobePose tovraInterpolateGlobe(const GlobePose &from, const GlobePose &to, double t)
{
    const double e = tovraCameraEase(t);
    return {from.pitch + (to.pitch - from.pitch) * e, from.yaw + (to.yaw - from.yaw) * e};
}

int routeIndex(const QString &lowerCode)
{
    for (std::size_t i = 0; i < globe::kRoutes.size(); ++i) {
        if (lowerCode == QLatin1String(globe::kRoutes[i].code))
            return int(i);
    }
    return -1;
}

std::optional<GlobePose> tovraConnectedGlobePose(const QString &code, double currentYaw)
{
    const int i = routeIndex(code.toLower());
    if (i < 0)
        return std::nullopt;
    const GlobePlace &place = globe::kRoutes[std::size_t(i)];
    // A yaw of -longitude centres the place, and raw is how far that lies from the current yaw.
    const double raw = -place.longitude * kDeg - currentYaw;
    // atan2 of sin and cos wraps the difference into -π..π, so the turn takes the shorter way: a
    // raw value of 5 rad becomes about -1.28.
    const double d = std::atan2(std::sin(raw), std::cos(raw));
    // Pitch is the place's latitude minus asin(kFocusLift), which tips the pose so the place sits
    // above the disc centre rather than on it.
    return GlobePose{place.latitude * kDeg - std::asin(globe::kFocusLift), currentYaw + d};
}

std::vector<Vec3> routeArc(const Vec3 &o, const Vec3 &d)
{
    const double dot = std::clamp(o.x * d.x + o.y * d.y + o.z * d.z, -1.0, 1.0);
    // The dot product is clamped because rounding can push it just past ±1, where acos is
    // undefined.
    const double theta = std::acos(dot);
    const double sinTheta = std::sin(theta);
    // Lift grows with arc angle up to its cap: 1 rad gives 0.16, while 2 rad would give 0.32 and
    // is capped at 0.23.
    const double lift = std::min(kArcMaxLift, kArcLiftPerRadian * theta);
    std::vector<Vec3> points;
    points.reserve(globe::kArcSegments + 1);
    for (int k = 0; k <= globe::kArcSegments; ++k) {
        const double t = double(k) / globe::kArcSegments;
        // Coincident ends have no great circle: stay on the point.
        const double a = sinTheta > 1e-9 ? std::sin((1 - t) * theta) / sinTheta : 1 - t;
        const double b = sinTheta > 1e-9 ? std::sin(t * theta) / sinTheta : t;
        // h is 1 at both ends, where the sine is 0, and 1 + lift at the middle point, k = 48.
        const double h = 1 + std::sin(k * std::numbers::pi / globe::kArcSegments) * lift;
        points.push_back({(o.x * a + d.x * b) * h, (o.y * a + d.y * b) * h, (o.z * a + d.z * b) * h});
    }
    return points;
}

double pulsePhase(double rotation, double spinSeconds, int route)
{
    // rotation × spinSeconds is the time into the spin: 0.5 × 150 s = 75 s, and 75 / 6.6 ≈ 11.364.
    // Route 1 adds 0.19, giving 11.554, whose fraction 0.554 is its phase.
    const double v = rotation * spinSeconds / globe::kPulseTripSeconds + globe::kPulseRouteOffset * route;
    return v - std::floor(v);
}

double easeOutCubic(double t)
{
    // Cubic Bézier from (0,0) to (1,1) with control points (0.215, 0.61) and (0.355, 1.0):
    // solve x(s) = t for s, then return y(s).
    constexpr double x1 = 0.215, y1 = 0.61, x2 = 0.355, y2 = 1.0;
    const auto bez = [](double s, double p1, double p2) {
        const double r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    const auto slope = [](double s, double p1, double p2) {
        const double r = 1 - s;
        return 3 * r * r * p1 + 6 * r * s * (p2 - p1) + 3 * s * s * (1 - p2);
    };
    const double x = std::clamp(t, 0.0, 1.0);
    double s = x;
    // Newton's method solves x(s) = t starting from s = t and usually converges in a few steps.
    for (int i = 0; i < 8; ++i) {
        const double err = bez(s, x1, x2) - x;
        if (std::abs(err) < 1e-7)
            return bez(s, y1, y2);
        const double d = slope(s, x1, x2);
        // A near-flat slope would make the Newton step blow up, so the loop falls back to
        // bisection.
        if (std::abs(d) < 1e-6)
            break;
        s = std::clamp(s - err / d, 0.0, 1.0);
    }
    double lo = 0, hi = 1;
    s = x;
    // Forty halvings narrow s to within 2⁻⁴⁰ of the root.
    for (int i = 0; i < 40; ++i) {
        if (bez(s, x1, x2) < x)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return bez(s, y1, y2);
}

double rimProgressCurve(bool linear, double t)
{
    // The linear curve runs from 0 to 1 but starts with slope 1.28; for example, t = 0.5 gives
    // 0.57.
    return linear ? t * (1.28 - 0.28 * t) : easeOutCubic(t);
}

double rimOpacityCurve(bool linear, double t)
{
    // In linear mode, opacity is full from t = 1/7 onwards.
    return linear ? std::clamp(t * 7, 0.0, 1.0) : easeOutCubic(t);
}
