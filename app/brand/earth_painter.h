#pragma once

#include "earth_data.h"
#include "globe_math.h"
#include "sg_mesh.h"

#include <QImage>
#include <QSGNode>
#include <QSizeF>

#include <array>
#include <memory>
#include <vector>

class QQuickWindow;
class QSGClipNode;
class QSGGeometryNode;
class QSGOpacityNode;
class QSGSimpleTextureNode;

// Everything one frame of the globe depends on.
struct GlobeFrame
{
    QSizeF size;
    double fringe = 1.0; // one device pixel in item units
    GlobePose pose;
    double rotation = 0;     // spin clock 0..1
    double spinSeconds = 150; // one spin, for the pulse speed
    double emphasis = 0;
    int focusRoute = -1; // index into globe::kRoutes, -1 for none
};

// The globe's scene-graph subtree and its painter: halo, disc (clip), particles, coast, borders,
// Mongolia, routes with pulses, end markers, the focus label, origin marker and outline. Route
// arcs and all buffers are built once; a frame only rotates, projects and refills them.
class EarthNode : public QSGNode
{
public:
    explicit EarthNode(std::shared_ptr<const EarthData> data);
    ~EarthNode() override;

    void setData(std::shared_ptr<const EarthData> data);
    // A new label picture (already at the device pixel ratio); null clears the label.
    void setLabel(QQuickWindow *window, const QImage &label);
    void paint(const GlobeFrame &frame);

private:
    void rebuildStatic(const GlobeFrame &frame, QPointF centre, double radius);
    void paintParticles(const PoseRotation &rot, QPointF centre, double radius);
    void paintLines(const std::vector<float> &segments, const PoseRotation &rot, QPointF centre,
                    double radius, double width, MeshColor color);
    void paintRoutes(const GlobeFrame &frame, const PoseRotation &rot, QPointF centre, double radius);
    void paintLabel(QPointF endPoint, double emphasis);
    // Joins consecutive rotated points with the horizon rule and strokes each visible run.
    void strokeClipped(const Vec3 *rotated, int count, QPointF centre, double radius, double width,
                       MeshColor from, MeshColor to, QPointF gradientStart, QPointF gradientEnd);

    std::shared_ptr<const EarthData> m_data;
    std::array<std::vector<Vec3>, globe::kRoutes.size()> m_arcs;
    Vec3 m_origin;

    QSGGeometryNode *m_halo;
    QSGClipNode *m_clip;
    QSGGeometryNode *m_disc;
    QSGGeometryNode *m_particles;
    QSGGeometryNode *m_lines;
    QSGOpacityNode *m_labelOpacity;
    QSGSimpleTextureNode *m_labelTexture = nullptr; // made with the first label picture
    QSGGeometryNode *m_dots;
    QSGGeometryNode *m_outline;

    SgMesh m_lineMesh;
    SgMesh m_dotMesh;
    std::vector<SgMesh::Vertex> m_particleVertices;
    std::vector<Vec3> m_rotatedArc;
    std::vector<QPointF> m_runPoints;
    std::vector<MeshColor> m_runColors;
    QSizeF m_labelSize;
    QSizeF m_staticSize;
    double m_staticFringe = 0;
};
