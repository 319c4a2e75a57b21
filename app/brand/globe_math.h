#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Geometry of the brand globe: sphere coordinates, the camera pose, projection to the screen and
// the easing curves of the camera and the connection ring. Pure functions, no Qt Quick.

struct Vec3
{
    double x = 0;
    double y = 0;
    double z = 0;
    friend bool operator==(const Vec3 &, const Vec3 &) = default;
};

// Camera pose in radians: first a turn about the vertical axis by yaw, then about the horizontal
// axis by pitch. The view centre is at latitude = pitch and longitude = -yaw.
struct GlobePose
{
    double pitch = 0;
    double yaw = 0;
    friend bool operator==(const GlobePose &, const GlobePose &) = default;
};

struct GlobePlace
{
    const char *code; // flag code of the region a route serves; empty for the origin
    double latitude;
    double longitude;
};

namespace globe {

// Pitch of the idle spin and the yaw the first frame shows (-75 degrees, Asia facing the viewer).
inline constexpr double kIdlePitch = 0.23;
inline constexpr double kInitialYaw = -1.3089969389957472;
// How far past the last focus the camera drifts when a connection ends.
inline constexpr double kLeaveYawStep = 0.045;
// The focused place ends up this share of the radius above the disc centre.
inline constexpr double kFocusLift = 0.72;

// Ulaanbaatar, where every route starts.
inline constexpr GlobePlace kOrigin{"", 47.918, 106.917};
// Route destinations, in drawing order.
inline constexpr std::array<GlobePlace, 5> kRoutes{{
    {"kr", 37.5665, 126.978},
    {"gb", 51.5074, -0.1278},
    {"us", 34.0522, -118.2437},
    {"sg", 1.3521, 103.8198},
    {"jp", 35.6762, 139.6503},
}};

// Points per route arc (segments + 1) and the pulse's length in arc points.
inline constexpr int kArcSegments = 96;
inline constexpr int kPulseTail = 9;
// One pulse trip in seconds, and the phase shift between neighbouring routes.
inline constexpr double kPulseTripSeconds = 6.6;
inline constexpr double kPulseRouteOffset = 0.19;

} // namespace globe

// Point on the unit sphere for a latitude and longitude in degrees.
Vec3 spherePoint(double latitudeDeg, double longitudeDeg);

// The pose applied to a point; z > 0 is the visible hemisphere.
Vec3 rotateByPose(const Vec3 &p, const GlobePose &pose);
// Precomputed sines and cosines of a pose for the per-frame loops.
struct PoseRotation
{
    explicit PoseRotation(const GlobePose &pose);
    Vec3 apply(double x, double y, double z) const
    {
        const double x1 = x * cy + z * sy;
        const double z1 = z * cy - x * sy;
        return {x1, y * cp - z1 * sp, z1 * cp + y * sp};
    }
    double cp, sp, cy, sy;
};

// Screen position of a rotated point on a disc of the given centre and radius.
inline QPointF projectToScreen(const Vec3 &rotated, QPointF centre, double radius)
{
    return {centre.x() + rotated.x * radius, centre.y() - rotated.y * radius};
}

// Horizon rule of one segment of rotated points: nothing when both ends are behind the globe,
// otherwise the segment with an end behind the globe moved to where it crosses z = 0.
std::optional<std::pair<Vec3, Vec3>> clipToHorizon(const Vec3 &a, const Vec3 &b);

// R = max(0, shortest side / 2 - 16): the globe's and the ring's radius.
double tovraDesktopGlobeRadius(double width, double height);

// Smootherstep of t limited to 0..1.
double tovraCameraEase(double t);
// Pitch and yaw each moved from `from` towards `to` by the eased t.
GlobePose tovraInterpolateGlobe(const GlobePose &from, const GlobePose &to, double t);
// The pose that shows the route destination of a flag code (any case) 0.72 R above the disc
// centre, turning the shorter way from currentYaw; none for codes without a route.
std::optional<GlobePose> tovraConnectedGlobePose(const QString &code, double currentYaw);
// Index into globe::kRoutes of a lower-case code, or -1.
int routeIndex(const QString &lowerCode);

// Great-circle arc from origin to destination, lifted above the surface by at most 23 % at its
// middle: kArcSegments + 1 points.
std::vector<Vec3> routeArc(const Vec3 &origin, const Vec3 &destination);
// Pulse position of route i (0..1) at spin clock value `rotation` (one spin = 150 s).
double pulsePhase(double rotation, double spinSeconds, int route);

// The ease-out cubic Bézier (0.215, 0.61, 0.355, 1.0).
double easeOutCubic(double t);
// Connection ring curves: progress and opacity over the ring's motion clock.
double rimProgressCurve(bool linear, double t);
double rimOpacityCurve(bool linear, double t);
