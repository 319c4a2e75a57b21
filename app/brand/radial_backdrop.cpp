#include "radial_backdrop.h"

#include "sg_mesh.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Vertex colours without blending: the renderer then draws the node front to back with the other
// opaque nodes, and nothing hidden behind it is shaded.
class OpaqueVertexColorMaterial : public QSGVertexColorMaterial
{
public:
    OpaqueVertexColorMaterial() { setFlag(Blending, false); }
    QSGMaterialType *type() const override
    {
        static QSGMaterialType type;
        return &type;
    }
};

QSGGeometryNode *opaqueNode()
{
    return vertexColorNode(QSGGeometry::DrawTriangles, new OpaqueVertexColorMaterial);
}

MeshColor opaque(const QColor &color)
{
    return MeshColor::of(color.rgba() | 0xFF000000u);
}

} // namespace

RadialBackdrop::RadialBackdrop(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // The gradient's disc reaches past the item's edges; a rectangular clip costs a scissor.
    setClip(true);
}

template <typename T> void RadialBackdrop::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    m_dirty = true;
    update();
    Q_EMIT appearanceChanged();
}

void RadialBackdrop::setCentre(QPointF centre) { assign(m_centre, centre); }
void RadialBackdrop::setRadius(qreal radius) { assign(m_radius, std::max<qreal>(0, radius)); }
void RadialBackdrop::setInnerColor(const QColor &color) { assign(m_inner, color); }
void RadialBackdrop::setMiddleColor(const QColor &color) { assign(m_middle, color); }
void RadialBackdrop::setMiddlePosition(qreal position) { assign(m_middlePosition, std::clamp<qreal>(position, 0, 1)); }
void RadialBackdrop::setOuterColor(const QColor &color) { assign(m_outer, color); }

void RadialBackdrop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

QSGNode *RadialBackdrop::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    // The outer colour fills the item; the gradient's disc is a child, so in front of it: the
    // renderer draws opaque nodes front to back and shades no pixel of the fill the disc covers.
    auto *fill = static_cast<QSGGeometryNode *>(old);
    if (!fill) {
        fill = opaqueNode();
        fill->appendChildNode(opaqueNode());
        m_dirty = true;
    }
    if (!m_dirty)
        return fill;
    m_dirty = false;

    const MeshColor outer = opaque(m_outer);
    SgMesh mesh;
    mesh.fillRect(QRectF(0, 0, width(), height()), outer);
    mesh.upload(fill);
    mesh.clear();
    if (m_radius > 0) {
        // Enough segments that the polygon stays within half a pixel of the circle.
        const double step = 2 * std::acos(1 - 0.5 / std::max<qreal>(m_radius, 1));
        const int segments = std::clamp(int(std::ceil(2 * std::numbers::pi / step)), 16, 512);
        mesh.fillRadial(m_centre, {{0, opaque(m_inner)}, {m_middlePosition * m_radius, opaque(m_middle)}, {m_radius, outer}},
                        segments);
    }
    // An empty mesh uploads as one invisible triangle.
    mesh.upload(static_cast<QSGGeometryNode *>(fill->firstChild()));
    return fill;
}
