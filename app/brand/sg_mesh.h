#pragma once

#include <QPointF>
#include <QRectF>
#include <QSGGeometry>
#include <QtGlobal>

#include <functional>
#include <vector>

class QSGGeometryNode;
class QSGMaterial;

// Premultiplied vertex colour of an ARGB value with an extra alpha factor.
struct MeshColor
{
    uchar r = 0, g = 0, b = 0, a = 0;
    static MeshColor of(quint32 argb, double alpha = 1.0);
    MeshColor scaled(double factor) const;
    static MeshColor mix(const MeshColor &a, const MeshColor &b, double t);
};

// Builds antialiased triangles with vertex colours for one QSGGeometryNode: thin strokes with a
// one-pixel soft edge, filled discs, arcs with round caps, blurred rings. The buffer is kept
// between frames so a frame allocates nothing once it has grown.
class SgMesh
{
public:
    using Vertex = QSGGeometry::ColoredPoint2D;

    void clear() { m_vertices.clear(); }
    bool isEmpty() const { return m_vertices.empty(); }
    // Width of the soft edge: one device pixel in item units.
    void setFringe(double fringe) { m_fringe = float(fringe); }

    // A straight stroke with colours at its two ends (linear gradients along the stroke).
    void strokeSegment(QPointF a, QPointF b, double width, MeshColor ca, MeshColor cb);
    void strokeSegment(QPointF a, QPointF b, double width, MeshColor c) { strokeSegment(a, b, width, c, c); }
    // A polyline with one colour per point; joints share averaged normals.
    void strokePolyline(const std::vector<QPointF> &points, const std::vector<MeshColor> &colors,
                        double width, bool roundCaps = false, bool closed = false);
    void fillDisc(QPointF centre, double radius, MeshColor color);
    // Concentric colour stops of a radial gradient (radius, colour), from the centre outwards.
    void fillRadial(QPointF centre, const std::vector<std::pair<double, MeshColor>> &stops,
                    int segments = 96);
    // Arc from angle `start` over `sweep` radians (clockwise on screen), colour by position 0..1.
    void strokeArc(QPointF centre, double radius, double start, double sweep, double width,
                   const std::function<MeshColor(double)> &colorAt, bool roundCaps);
    // A stroked circle blurred by a Gaussian of the given sigma.
    void blurredRing(QPointF centre, double radius, double width, double sigma, MeshColor color);
    void fillConvex(const std::vector<QPointF> &outline, MeshColor color);
    // A rectangle in one colour, with sharp edges.
    void fillRect(const QRectF &rect, MeshColor color);

    // Hands the triangles to the node's geometry, reallocating it only when the count changes.
    void upload(QSGGeometryNode *node) const;

private:
    void vertex(QPointF p, MeshColor c) { m_vertices.push_back({float(p.x()), float(p.y()), c.r, c.g, c.b, c.a}); }
    void quad(QPointF a0, MeshColor ca0, QPointF a1, MeshColor ca1, QPointF b0, MeshColor cb0,
              QPointF b1, MeshColor cb1);
    void roundCap(QPointF centre, QPointF direction, double width, MeshColor color);
    // Offsets across a stroke and the alpha share at each (soft edge on both sides).
    int profile(double width, float offsets[4], float shares[4]) const;

    std::vector<Vertex> m_vertices;
    float m_fringe = 1.0f;
};

// An empty geometry node drawn with per-vertex colours, owning its geometry and material (blended
// vertex colours unless another material is given).
QSGGeometryNode *vertexColorNode(QSGGeometry::DrawingMode mode, QSGMaterial *material = nullptr);
// Uploads a triangle mesh or a point list to a node's geometry.
void uploadVertices(QSGGeometryNode *node, const std::vector<SgMesh::Vertex> &vertices);
