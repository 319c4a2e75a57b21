/*
 * Builds the globe's scene-graph subtree and refreshes it each frame. The constructor creates a
 * fixed tree, with the halo and outline outside a circular clip node and the disc, particles,
 * lines, label and dots inside it; it also computes the route arcs once. paint rebuilds the
 * size-dependent static meshes only when the size or fringe changes. It then rotates the data by
 * the frame's pose, skips what faces away, projects the rest and refills the reused line, dot and
 * particle buffers. Routes are stroked as runs of visible segments, and the label texture sits in
 * a bubble above the focused route's end.
 */
#include "earth_painter.h"

#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGGeometryNode>
#include <QSGOpacityNode>
#include <QSGSimpleTextureNode>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Palette of the globe.
constexpr quint32 kHaloBlue = 0xFF01A0FE;
constexpr quint32 kDiscInner = 0xFF070B18;
constexpr quint32 kDiscRim = 0xFF102047;
constexpr quint32 kParticleBlue = 0xFF3BA6FF;
constexpr quint32 kCoastColor = 0xA844BAFF;
constexpr quint32 kBorderColor = 0x70439EEE;
constexpr quint32 kMongoliaColor = 0xA13DE9BA;
constexpr quint32 kRouteColor = 0xFF4FBCF4;
constexpr quint32 kPulseTailColor = 0x00A4EBFF;
constexpr quint32 kPulseHeadColor = 0xA6C1F5FF;
constexpr quint32 kEndRingColor = 0xFF78C7FF;
constexpr quint32 kEndDotColor = 0xFFD2F4FF;
constexpr quint32 kBubbleFill = 0xFF0B1734;
constexpr quint32 kOriginHalo = 0x2935DFB2;
constexpr quint32 kOriginDot = 0xFF6FF5CE;
constexpr quint32 kOutlineColor = 0x705FABE3;

// Particles closer to the limb than this are not drawn.
constexpr double kParticleMinDepth = 0.015;
// Particles are quantised to this many brightness steps, so their colours come from a small
// precomputed table.
constexpr int kParticleLevels = 12;

constexpr double kCoastWidth = 0.55;
constexpr double kBorderWidth = 0.4;
constexpr double kMongoliaWidth = 0.8;
constexpr double kRouteWidth = 0.7;
constexpr double kPulseWidth = 1.0;

// Label bubble: padding around the text, corner radius, and how far above the end point its
// centre sits.
constexpr double kBubblePadX = 9;
constexpr double kBubblePadY = 6;
constexpr double kBubbleRadius = 9;
constexpr double kBubbleLift = 30;

std::array<MeshColor, kParticleLevels> particleLevelColors()
{
    std::array<MeshColor, kParticleLevels> colors;
    for (int level = 0; level < kParticleLevels; ++level)
        colors[std::size_t(level)] = MeshColor::of(kParticleBlue, 0.09 + level * 0.055);
    return colors;
}

// Each corner contributes 7 points (steps 0..6), 28 in all; the straight sides come from joining
// the last point of one corner to the first of the next.
std::vector<QPointF> roundedRect(const QRectF &r, double radius)
{
    std::vector<QPointF> outline;
    constexpr int steps = 6;
    const QPointF corners[4] = {{r.right() - radius, r.top() + radius}, {r.right() - radius, r.bottom() - radius},
                                {r.left() + radius, r.bottom() - radius}, {r.left() + radius, r.top() + radius}};
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s <= steps; ++s) {
            // Corner c covers a quarter turn starting at -π/2 + c·π/2, so corner 0 runs from the
            // top edge to the right edge and the outline goes clockwise on screen.
            const double a = -std::numbers::pi / 2 + (c + double(s) / steps) * std::numbers::pi / 2;
            outline.emplace_back(corners[c].x() + radius * std::cos(a), corners[c].y() + radius * std::sin(a));
        }
    }
    return outline;
}

} // namespace

EarthNode::EarthNode(std::shared_ptr<const EarthData> data)
    : m_halo(vertexColorNode(QSGGeometry::DrawTriangles)), m_clip(new QSGClipNode),
      m_disc(vertexColorNode(QSGGeometry::DrawTriangles)),
      m_particles(vertexColorNode(QSGGeometry::DrawPoints)),
      m_lines(vertexColorNode(QSGGeometry::DrawTriangles)), m_labelOpacity(new QSGOpacityNode),
      m_dots(vertexColorNode(QSGGeometry::DrawTriangles)),
      m_outline(vertexColorNode(QSGGeometry::DrawTriangles))
{
    m_particles->geometry()->setLineWidth(1);
    // The clip geometry starts empty, and rebuildStatic fills it with a fan of triangles once the
    // size is known.
    auto *clipGeometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
    clipGeometry->setDrawingMode(QSGGeometry::DrawTriangles);
    m_clip->setGeometry(clipGeometry);
    m_clip->setFlag(QSGNode::OwnsGeometry);
    // Not rectangular, so the clip follows the geometry's circle and not just its bounding rect.
    m_clip->setIsRectangular(false);

    // The label stays hidden until paintLabel shows it.
    m_labelOpacity->setOpacity(0);

    // Child order is draw order: the halo lies below the clipped disc, and the outline is drawn
    // over everything.
    appendChildNode(m_halo);
    appendChildNode(m_clip);
    m_clip->appendChildNode(m_disc);
    m_clip->appendChildNode(m_particles);
    m_clip->appendChildNode(m_lines);
    m_clip->appendChildNode(m_labelOpacity);
    m_clip->appendChildNode(m_dots);
    appendChildNode(m_outline);

    // The origin and the route arcs do not depend on the pose, so they are built once here and
    // only rotated each frame.
    m_origin = spherePoint(globe::kOrigin.latitude, globe::kOrigin.longitude);
    for (std::size_t i = 0; i < globe::kRoutes.size(); ++i)
        m_arcs[i] = routeArc(m_origin, spherePoint(globe::kRoutes[i].latitude, globe::kRoutes[i].longitude));
    // Sized once, and paintRoutes rotates each route's arc into it.
    m_rotatedArc.resize(globe::kArcSegments + 1);
    setData(std::move(data));
}

EarthNode::~EarthNode() = default;

void EarthNode::setData(std::shared_ptr<const EarthData> data)
{
    m_data = std::move(data);
    // Every particle may face the viewer: size the buffer once.
    m_particleVertices.reserve(m_data ? std::size_t(m_data->particleCount()) : 0);
}

void EarthNode::setLabel(QQuickWindow *window, const QImage &label)
{
    if (label.isNull()) {
        // The old picture stays unused: an empty size hides the label.
        m_labelSize = {};
        m_labelOpacity->setOpacity(0);
        return;
    }
    // The texture node is created with the first real picture and then kept; later pictures only
    // swap its texture, which the node owns.
    if (!m_labelTexture) {
        m_labelTexture = new QSGSimpleTextureNode;
        m_labelTexture->setOwnsTexture(true);
        m_labelOpacity->appendChildNode(m_labelTexture);
    }
    m_labelTexture->setTexture(window->createTextureFromImage(label));
    // Device-independent size, so a picture rendered at a pixel ratio of 2 is placed at half its
    // pixel size.
    m_labelSize = label.deviceIndependentSize();
}

void EarthNode::rebuildStatic(const GlobeFrame &frame, QPointF centre, double radius)
{
    // Stored so that paint skips this rebuild until the size or fringe changes.
    m_staticSize = frame.size;
    m_staticFringe = frame.fringe;
    SgMesh mesh;
    mesh.setFringe(frame.fringe);

    // Halo first, so the disc covers its inner half.
    mesh.blurredRing(centre, radius, 5, 28, MeshColor::of(kHaloBlue, 0.17));
    mesh.blurredRing(centre, radius, 2, 10, MeshColor::of(kHaloBlue, 0.34));
    mesh.upload(m_halo);

    mesh.clear();
    const MeshColor inner = MeshColor::of(kDiscInner), rim = MeshColor::of(kDiscRim);
    // A flat inner colour fills up to 40% of the radius, then a gradient runs to the rim colour at
    // the edge.
    mesh.fillRadial(centre, {{0, inner}, {0.4 * radius, inner}, {radius, rim}}, 128);
    mesh.upload(m_disc);

    mesh.clear();
    mesh.strokeArc(centre, radius, 0, 2 * std::numbers::pi, 0.8,
                   [c = MeshColor::of(kOutlineColor)](double) { return c; }, false);
    mesh.upload(m_outline);

    constexpr int segments = 128;
    QSGGeometry *clip = m_clip->geometry();
    // 128 triangles of 3 vertices each, all fanned from the centre, approximate the circle used as
    // the clip.
    clip->allocate(segments * 3);
    QSGGeometry::Point2D *v = clip->vertexDataAsPoint2D();
    for (int s = 0; s < segments; ++s) {
        const double a0 = 2 * std::numbers::pi * s / segments, a1 = 2 * std::numbers::pi * (s + 1) / segments;
        v[3 * s].set(float(centre.x()), float(centre.y()));
        v[3 * s + 1].set(float(centre.x() + radius * std::cos(a0)), float(centre.y() + radius * std::sin(a0)));
        v[3 * s + 2].set(float(centre.x() + radius * std::cos(a1)), float(centre.y() + radius * std::sin(a1)));
    }
    m_clip->setClipRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
    m_clip->markDirty(QSGNode::DirtyGeometry);
}

void EarthNode::paint(const GlobeFrame &frame)
{
    const QPointF centre(frame.size.width() / 2, frame.size.height() / 2);
    const double radius = tovraDesktopGlobeRadius(frame.size.width(), frame.size.height());
    // The static layers depend only on size and fringe, not on the pose.
    if (frame.size != m_staticSize || frame.fringe != m_staticFringe)
        rebuildStatic(frame, centre, radius);

    m_lineMesh.clear();
    m_lineMesh.setFringe(frame.fringe);
    m_dotMesh.clear();
    m_dotMesh.setFringe(frame.fringe);
    m_particleVertices.clear();

    // Without data, or with a radius of zero or less, only the static layers remain and the label
    // is hidden.
    if (m_data && radius > 0) {
        const PoseRotation rot(frame.pose);
        paintParticles(rot, centre, radius);
        paintLines(m_data->coast, rot, centre, radius, kCoastWidth, MeshColor::of(kCoastColor));
        paintLines(m_data->borders, rot, centre, radius, kBorderWidth, MeshColor::of(kBorderColor));
        paintLines(m_data->mongolia, rot, centre, radius, kMongoliaWidth, MeshColor::of(kMongoliaColor));
        paintRoutes(frame, rot, centre, radius);

        const Vec3 origin = rot.apply(m_origin.x, m_origin.y, m_origin.z);
        // The origin marker is drawn only on the near hemisphere.
        if (origin.z > 0) {
            const QPointF at = projectToScreen(origin, centre, radius);
            m_dotMesh.fillDisc(at, 4.8, MeshColor::of(kOriginHalo));
            m_dotMesh.fillDisc(at, 2, MeshColor::of(kOriginDot));
        }
    } else {
        m_labelOpacity->setOpacity(0);
    }

    uploadVertices(m_particles, m_particleVertices);
    m_lineMesh.upload(m_lines);
    m_dotMesh.upload(m_dots);
}

void EarthNode::paintParticles(const PoseRotation &rot, QPointF centre, double radius)
{
    static const std::array<MeshColor, kParticleLevels> levels = particleLevelColors();
    const float *p = m_data->particles.data();
    const int count = m_data->particleCount();
    const float cx = float(centre.x()), cy = float(centre.y()), r = float(radius);
    for (int i = 0; i < count; ++i, p += EarthData::kParticleStride) {
        const Vec3 v = rot.apply(p[0], p[1], p[2]);
        // Points at or below the depth threshold face away or lie at the limb, and are skipped.
        if (v.z <= kParticleMinDepth)
            continue;
        const bool bright = p[3] == 1.0f;
        const double base = bright ? 0.51 : 0.06;
        const double gain = bright ? 0.24 : 0.05;
        // The level comes from kind and depth: a land particle at z = 1 gives floor((0.51 +
        // 0.24)·11) = 8, and a dark one at z = 1 gives floor(0.11·11) = 1.
        const int level = std::clamp(int(std::floor((base + v.z * gain) * 11)), 0, kParticleLevels - 1);
        const MeshColor &c = levels[std::size_t(level)];
        // Screen y is flipped, so positive sphere y points up on screen.
        m_particleVertices.push_back({cx + float(v.x) * r, cy - float(v.y) * r, c.r, c.g, c.b, c.a});
    }
}

void EarthNode::paintLines(const std::vector<float> &segments, const PoseRotation &rot, QPointF centre,
                           double radius, double width, MeshColor color)
{
    const int count = EarthData::segmentCount(segments);
    const float *s = segments.data();
    for (int i = 0; i < count; ++i, s += EarthData::kSegmentStride) {
        // An empty result means no part of the segment is in view; otherwise the returned visible
        // part is projected and stroked.
        const auto clipped = clipToHorizon(rot.apply(s[0], s[1], s[2]), rot.apply(s[3], s[4], s[5]));
        if (clipped)
            m_lineMesh.strokeSegment(projectToScreen(clipped->first, centre, radius),
                                     projectToScreen(clipped->second, centre, radius), width, color);
    }
}

void EarthNode::strokeClipped(const Vec3 *rotated, int count, QPointF centre, double radius, double width,
                              MeshColor from, MeshColor to, QPointF gradientStart, QPointF gradientEnd)
{
    const QPointF axis = gradientEnd - gradientStart;
    const double axisLength2 = QPointF::dotProduct(axis, axis);
    const auto colorAt = [&](QPointF p) {
        // A zero-length gradient axis, as passed for plain routes, paints every point in the end
        // colour.
        if (axisLength2 <= 0)
            return to;
        // The point is projected onto the axis: t is 0 at gradientStart and 1 at gradientEnd,
        // clamped between them.
        const double t = std::clamp(QPointF::dotProduct(p - gradientStart, axis) / axisLength2, 0.0, 1.0);
        return MeshColor::mix(from, to, t);
    };
    const auto flush = [&] {
        // A run of fewer than two points has nothing to stroke and is dropped.
        if (m_runPoints.size() >= 2)
            m_lineMesh.strokePolyline(m_runPoints, m_runColors, width);
        m_runPoints.clear();
        m_runColors.clear();
    };
    m_runPoints.clear();
    m_runColors.clear();
    for (int k = 0; k + 1 < count; ++k) {
        const auto segment = clipToHorizon(rotated[k], rotated[k + 1]);
        // A segment with nothing in view breaks the current run.
        if (!segment) {
            flush();
            continue;
        }
        const QPointF a = projectToScreen(segment->first, centre, radius);
        const QPointF b = projectToScreen(segment->second, centre, radius);
        // A run continues only while its segments meet end to start.
        if (m_runPoints.empty() || m_runPoints.back() != a) {
            flush();
            m_runPoints.push_back(a);
            m_runColors.push_back(colorAt(a));
        }
        m_runPoints.push_back(b);
        m_runColors.push_back(colorAt(b));
    }
    // Strokes the last open run.
    flush();
}

void EarthNode::paintRoutes(const GlobeFrame &frame, const PoseRotation &rot, QPointF centre, double radius)
{
    const double e = frame.emphasis;
    bool labelShown = false;
    for (int i = 0; i < int(globe::kRoutes.size()); ++i) {
        const std::vector<Vec3> &arc = m_arcs[std::size_t(i)];
        for (std::size_t k = 0; k < arc.size(); ++k)
            m_rotatedArc[k] = rot.apply(arc[k].x, arc[k].y, arc[k].z);
        const bool matching = i == frame.focusRoute;

        // With emphasis rising to 1, the focused route's alpha goes from 0.33 to 0.75, while each
        // other route dims from 0.33 to 0.132.
        const MeshColor route = MeshColor::of(kRouteColor, matching ? e * 0.42 + 0.33 : (1 - 0.6 * e) * 0.33);
        // from and to are the same and the axis is empty, so the route is drawn in one flat
        // colour.
        strokeClipped(m_rotatedArc.data(), int(arc.size()), centre, radius, kRouteWidth, route, route, {}, {});

        const double phase = pulsePhase(frame.rotation, frame.spinSeconds, i);
        const int head = int(std::floor(globe::kArcSegments * phase));
        // head is the point index at the phase's share of the arc, and tail lies kPulseTail points
        // behind it but never before point 0.
        const int tail = int(std::floor(std::max(0.0, globe::kArcSegments * phase - globe::kPulseTail)));
        const QPointF tailAt = projectToScreen(m_rotatedArc[std::size_t(tail)], centre, radius);
        const QPointF headAt = projectToScreen(m_rotatedArc[std::size_t(head)], centre, radius);
        // A pulse shorter than 0.01 units on screen is skipped, as when head and tail are the same
        // point at the start of the cycle.
        if (std::hypot(headAt.x() - tailAt.x(), headAt.y() - tailAt.y()) > 0.01) {
            // Only the points from tail to head are stroked, with a gradient along the screen line
            // from the tail to the head.
            strokeClipped(m_rotatedArc.data() + tail, head - tail + 1, centre, radius, kPulseWidth,
                          MeshColor::of(kPulseTailColor), MeshColor::of(kPulseHeadColor), tailAt, headAt);
        }

        const Vec3 &end = m_rotatedArc.back();
        // A route end on the far side gets no marker and no label.
        if (end.z <= 0)
            continue;
        const QPointF endAt = projectToScreen(end, centre, radius);
        m_lineMesh.fillDisc(endAt, 4 + (matching ? 10 * e : 0), MeshColor::of(kHaloBlue, 0.14 + (matching ? 0.09 * e : 0)));
        if (matching && e > 0.01) {
            m_lineMesh.strokeArc(endAt, 7.5, 0, 2 * std::numbers::pi, 0.8,
                                 [c = MeshColor::of(kEndRingColor, 0.62 * e)](double) { return c; }, false);
            paintLabel(endAt, e);
            // labelShown is true only when a picture exists, so the label's opacity is cleared
            // below otherwise.
            labelShown = !m_labelSize.isEmpty();
        }
        m_dotMesh.fillDisc(endAt, 1.4 + (matching ? 1.6 * e : 0), MeshColor::of(kEndDotColor));
    }
    // Hides the label when no route drew it this frame, for example when the focused route's end
    // faces away.
    if (!labelShown)
        m_labelOpacity->setOpacity(0);
}

void EarthNode::paintLabel(QPointF endPoint, double emphasis)
{
    if (m_labelSize.isEmpty())
        return;
    const QSizeF bubbleSize(m_labelSize.width() + 2 * kBubblePadX, m_labelSize.height() + 2 * kBubblePadY);
    // The bubble is centred horizontally on the end point, with its centre lifted kBubbleLift
    // above it.
    const QRectF bubble(endPoint.x() - bubbleSize.width() / 2, endPoint.y() - kBubbleLift - bubbleSize.height() / 2,
                        bubbleSize.width(), bubbleSize.height());
    const std::vector<QPointF> outline = roundedRect(bubble, kBubbleRadius);
    m_lineMesh.fillConvex(outline, MeshColor::of(kBubbleFill, 0.94 * emphasis));
    // m_runColors is reused here as scratch space for the outline's per-point colours.
    m_runColors.assign(outline.size(), MeshColor::of(kEndRingColor, 0.32 * emphasis));
    m_lineMesh.strokePolyline(outline, m_runColors, 0.7, false, true);

    // The texture sits inside the padding; a 60×14 label, for example, gets a 78×26 bubble.
    m_labelTexture->setRect(QRectF(bubble.topLeft() + QPointF(kBubblePadX, kBubblePadY), m_labelSize));
    // Emphasis drives the label's opacity along with the bubble's fill and border.
    m_labelOpacity->setOpacity(emphasis);
}
