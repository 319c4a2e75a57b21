/*
 * Builds triangle lists of premultiplied coloured 2D vertices on the CPU and copies them into
 * scene-graph geometry nodes. Lines, caps, discs, rings and convex shapes are antialiased by
 * geometry rather than by multisampling. Each shape gets a fringe about m_fringe wide, across
 * which the colour is scaled towards fully transparent. Because the colours are premultiplied,
 * scaling all four channels together fades the colour evenly. Shapes append to one vertex list in
 * call order. upload copies that list into a node and substitutes a degenerate invisible triangle
 * or point when the list is empty. vertexColorNode creates nodes that own their geometry and
 * material.
 */
#include "sg_mesh.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

QPointF unit(QPointF v)
{
    const double len = std::hypot(v.x(), v.y());
    // A zero-length vector yields a null point, so a degenerate segment contributes no normal.
    return len > 1e-9 ? v / len : QPointF();
}

QPointF normalOf(QPointF a, QPointF b)
{
    const QPointF d = unit(b - a);
    // Rotating (dx, dy) by 90 degrees gives (-dy, dx).
    return {-d.y(), d.x()};
}

double gaussianCdf(double x)
{
    // This is the standard normal CDF written with erfc.
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

} // namespace

MeshColor MeshColor::of(quint32 argb, double alpha)
{
    // The colour's own alpha is multiplied by the extra alpha, and the channels are premultiplied.
    // For example, 0x80FF0000 with alpha 1 gives a ≈ 0.502, red 128 and alpha byte 128.
    const double a = std::clamp(double((argb >> 24) & 0xFF) / 255.0 * alpha, 0.0, 1.0);
    const auto channel = [&](int shift) { return uchar(std::lround(double((argb >> shift) & 0xFF) * a)); };
    return {channel(16), channel(8), channel(0), uchar(std::lround(a * 255.0))};
}

MeshColor MeshColor::scaled(double factor) const
{
    const double f = std::clamp(factor, 0.0, 1.0);
    // Scaling all four channels by the same factor keeps the colour premultiplied, so a factor of
    // 0 gives fully transparent.
    return {uchar(std::lround(r * f)), uchar(std::lround(g * f)), uchar(std::lround(b * f)),
            uchar(std::lround(a * f))};
}

MeshColor MeshColor::mix(const MeshColor &x, const MeshColor &y, double t)
{
    const auto m = [t](uchar p, uchar q) { return uchar(std::lround(p + (q - p) * t)); };
    return {m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)};
}

int SgMesh::profile(double width, float offsets[4], float shares[4]) const
{
    const float w = float(width);
    const float f = m_fringe;
    // For width 3 and fringe 1, the offsets are -2, -1, 1 and 2: a 2-pixel solid core between two
    // 1-pixel ramps.
    if (w >= f) {
        // Full core, soft edge one pixel wide centred on each side: covers exactly `width`.
        offsets[0] = -(w + f) / 2; offsets[1] = -(w - f) / 2; offsets[2] = (w - f) / 2; offsets[3] = (w + f) / 2;
        shares[0] = 0; shares[1] = 1; shares[2] = 1; shares[3] = 0;
        return 4;
    }
    // Thinner than a pixel: a two-pixel tent whose area equals the stroke's.
    offsets[0] = -f; offsets[1] = 0; offsets[2] = f;
    // For width 0.5 and fringe 1, the tent peaks at 0.5 over a 2-pixel base, giving an area of
    // 0.5.
    shares[0] = 0; shares[1] = w / f; shares[2] = 0;
    return 3;
}

void SgMesh::quad(QPointF a0, MeshColor ca0, QPointF a1, MeshColor ca1, QPointF b0, MeshColor cb0,
                  QPointF b1, MeshColor cb1)
{
    // The quad is split into the triangles a0-a1-b0 and a1-b1-b0, which share the diagonal a1-b0.
    vertex(a0, ca0); vertex(a1, ca1); vertex(b0, cb0);
    vertex(a1, ca1); vertex(b1, cb1); vertex(b0, cb0);
}

void SgMesh::strokeSegment(QPointF a, QPointF b, double width, MeshColor ca, MeshColor cb)
{
    // A segment with no length has no direction, so no normal can be found.
    if (std::hypot(b.x() - a.x(), b.y() - a.y()) < 1e-6)
        return;
    const QPointF n = normalOf(a, b);
    float off[4], share[4];
    const int count = profile(width, off, share);
    // One quad is drawn per pair of neighbouring profile offsets: three for a full profile and two
    // for a tent.
    for (int k = 0; k + 1 < count; ++k) {
        quad(a + n * off[k], ca.scaled(share[k]), a + n * off[k + 1], ca.scaled(share[k + 1]),
             b + n * off[k], cb.scaled(share[k]), b + n * off[k + 1], cb.scaled(share[k + 1]));
    }
}

void SgMesh::strokePolyline(const std::vector<QPointF> &points, const std::vector<MeshColor> &colors,
                            double width, bool roundCaps, bool closed)
{
    const std::size_t n = points.size();
    if (n < 2)
        return;
    std::vector<QPointF> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        QPointF sum;
        // Each point's normal is the normalised sum of its neighbouring segment normals, so
        // adjacent quads share edges. Open ends have only one segment to use.
        if (i > 0 || closed)
            sum += normalOf(points[(i + n - 1) % n], points[i]);
        if (i + 1 < n || closed)
            sum += normalOf(points[i], points[(i + 1) % n]);
        normals[i] = unit(sum);
    }
    float off[4], share[4];
    const int count = profile(width, off, share);
    // A closed polyline adds one more segment, from the last point back to the first.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t j = (i + 1) % n;
        for (int k = 0; k + 1 < count; ++k) {
            quad(points[i] + normals[i] * off[k], colors[i].scaled(share[k]),
                 points[i] + normals[i] * off[k + 1], colors[i].scaled(share[k + 1]),
                 points[j] + normals[j] * off[k], colors[j].scaled(share[k]),
                 points[j] + normals[j] * off[k + 1], colors[j].scaled(share[k + 1]));
        }
    }
    if (roundCaps && !closed) {
        // Each cap faces outwards, away from the neighbouring point.
        roundCap(points.front(), unit(points.front() - points[1]), width, colors.front());
        roundCap(points.back(), unit(points.back() - points[n - 2]), width, colors.back());
    }
}

void SgMesh::roundCap(QPointF centre, QPointF direction, double width, MeshColor color)
{
    if (direction.isNull())
        return;
    const float f = m_fringe;
    // The cap's inner and outer radii match the stroke profile, so the cap joins the stroke's core
    // and fringe without a step.
    const double inner = width >= f ? (width - f) / 2 : 0;
    const double outer = width >= f ? (width + f) / 2 : f;
    const MeshColor core = width >= f ? color : color.scaled(width / f);
    const MeshColor clear = color.scaled(0);
    const double base = std::atan2(direction.y(), direction.x());
    constexpr int steps = 8;
    for (int s = 0; s < steps; ++s) {
        // The cap is a half-circle, swept from base - π/2 to base + π/2 in eight slices.
        const double a0 = base - std::numbers::pi / 2 + std::numbers::pi * s / steps;
        const double a1 = base - std::numbers::pi / 2 + std::numbers::pi * (s + 1) / steps;
        const QPointF d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        // A stroke thinner than the fringe has no solid core, so only the fading slices are drawn
        // from the centre.
        if (inner > 0) {
            vertex(centre, core); vertex(centre + d0 * inner, core); vertex(centre + d1 * inner, core);
        }
        quad(centre + d0 * inner, core, centre + d0 * outer, clear, centre + d1 * inner, core,
             centre + d1 * outer, clear);
    }
}

void SgMesh::fillDisc(QPointF centre, double radius, MeshColor color)
{
    if (radius <= 0)
        return;
    const double f = m_fringe;
    // The disc is solid up to half a fringe inside the radius and fades to clear half a fringe
    // outside it. A radius of 20 gets 40 segments; the count is kept between 12 and 96.
    fillRadial(centre, {{0, color}, {std::max(0.0, radius - f / 2), color}, {radius + f / 2, color.scaled(0)}},
               std::clamp(int(radius * 2), 12, 96));
}

void SgMesh::fillRadial(QPointF centre, const std::vector<std::pair<double, MeshColor>> &stops, int segments)
{
    for (int s = 0; s < segments; ++s) {
        const double a0 = 2 * std::numbers::pi * s / segments;
        const double a1 = 2 * std::numbers::pi * (s + 1) / segments;
        const QPointF d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
            const auto &[r0, c0] = stops[k];
            const auto &[r1, c1] = stops[k + 1];
            // A stop at the centre draws a fan triangle, because its inner edge has zero length
            // and a quad would collapse.
            if (r0 <= 0) {
                vertex(centre, c0); vertex(centre + d0 * r1, c1); vertex(centre + d1 * r1, c1);
            } else {
                quad(centre + d0 * r0, c0, centre + d0 * r1, c1, centre + d1 * r0, c0, centre + d1 * r1, c1);
            }
        }
    }
}

void SgMesh::strokeArc(QPointF centre, double radius, double start, double sweep, double width,
                       const std::function<MeshColor(double)> &colorAt, bool roundCaps)
{
    if (radius <= 0 || sweep <= 0)
        return;
    // There is roughly one segment per 3 units of arc length: radius 100 with a sweep of π gives
    // 105 segments, and at least 8 are used.
    const int segments = std::max(8, int(std::ceil(sweep * radius / 3)));
    std::vector<QPointF> points;
    std::vector<MeshColor> colors;
    points.reserve(std::size_t(segments) + 1);
    colors.reserve(std::size_t(segments) + 1);
    for (int s = 0; s <= segments; ++s) {
        const double t = double(s) / segments;
        const double a = start + sweep * t;
        points.emplace_back(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
        // colorAt receives the fraction 0..1 of the way along the sweep.
        colors.push_back(colorAt(t));
    }
    strokePolyline(points, colors, width, roundCaps);
}

void SgMesh::blurredRing(QPointF centre, double radius, double width, double sigma, MeshColor color)
{
    constexpr int samples = 17;
    // The samples span the band's half-width plus three sigmas on each side.
    const double reach = width / 2 + 3 * sigma;
    std::vector<std::pair<double, MeshColor>> stops;
    for (int i = 0; i < samples; ++i) {
        const double d = -reach + 2 * reach * i / (samples - 1);
        // Samples that would fall past the centre are skipped.
        if (radius + d < 0)
            continue;
        // This is the share of a band of the given width that a Gaussian blur leaves at distance
        // d. For d = 0, width 2 and sigma 1 it gives Φ(1) - Φ(-1) ≈ 0.683.
        const double intensity = gaussianCdf((d + width / 2) / sigma) - gaussianCdf((d - width / 2) / sigma);
        stops.emplace_back(radius + d, color.scaled(intensity));
    }
    // Fewer than two stops cannot span a ring.
    if (stops.size() < 2)
        return;
    // Every stop lies beyond the centre, so this draws an annulus.
    fillRadial(centre, stops, 128);
}

void SgMesh::fillRect(const QRectF &rect, MeshColor color)
{
    quad(rect.topLeft(), color, rect.bottomLeft(), color, rect.topRight(), color, rect.bottomRight(), color);
}

void SgMesh::fillConvex(const std::vector<QPointF> &outline, MeshColor color)
{
    const std::size_t n = outline.size();
    if (n < 3)
        return;
    QPointF centroid;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        centroid += outline[i];
        const QPointF &p = outline[i], &q = outline[(i + 1) % n];
        // The shoelace sum gives twice the signed area; its sign tells the winding.
        area += p.x() * q.y() - q.x() * p.y();
    }
    centroid /= double(n);
    // Outward normals: the edge normal points inwards for a positively wound outline.
    const double outward = area > 0 ? -1.0 : 1.0;
    const double half = m_fringe / 2.0;
    const MeshColor clear = color.scaled(0);
    std::vector<QPointF> inner(n), outer(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The vertex normal is the normalised sum of the normals of the two edges that meet there.
        const QPointF nrm = unit(normalOf(outline[(i + n - 1) % n], outline[i]) + normalOf(outline[i], outline[(i + 1) % n]));
        inner[i] = outline[i] - nrm * (half * outward);
        outer[i] = outline[i] + nrm * (half * outward);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // The inner outline is fanned from the centroid, and each edge then gets a quad that fades
        // outwards to clear.
        vertex(centroid, color); vertex(inner[i], color); vertex(inner[j], color);
        quad(inner[i], color, outer[i], clear, inner[j], color, outer[j], clear);
    }
}

void SgMesh::upload(QSGGeometryNode *node) const
{
    uploadVertices(node, m_vertices);
}

QSGGeometryNode *vertexColorNode(QSGGeometry::DrawingMode mode, QSGMaterial *material)
{
    auto *node = new QSGGeometryNode;
    // The geometry starts with zero vertices; uploadVertices allocates the real count.
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
    geometry->setDrawingMode(mode);
    // StreamPattern fits vertex data that is rewritten on each upload.
    geometry->setVertexDataPattern(QSGGeometry::StreamPattern);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    // A null material falls back to a plain vertex-colour material, and the node owns both its
    // geometry and its material.
    node->setMaterial(material ? material : new QSGVertexColorMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

void uploadVertices(QSGGeometryNode *node, const std::vector<SgMesh::Vertex> &vertices)
{
    QSGGeometry *geometry = node->geometry();
    // Never empty: Qt's renderer leaves a node it found without vertices out of what it draws,
    // and vertices that come later do not bring it back. An empty picture is one invisible
    // (transparent, degenerate) primitive instead.
    const int placeholder = geometry->drawingMode() == QSGGeometry::DrawPoints ? 1 : 3;
    const int count = vertices.empty() ? placeholder : int(vertices.size());
    // The geometry is reallocated only when the vertex count changes.
    if (geometry->vertexCount() != count)
        geometry->allocate(count);
    if (vertices.empty())
        std::fill_n(geometry->vertexDataAsColoredPoint2D(), count, SgMesh::Vertex{0, 0, 0, 0, 0, 0});
    else
        std::memcpy(geometry->vertexDataAsColoredPoint2D(), vertices.data(), vertices.size() * sizeof(SgMesh::Vertex));
    // The renderer only picks up the new vertex data once the node is marked dirty.
    node->markDirty(QSGNode::DirtyGeometry);
}
