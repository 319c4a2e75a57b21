#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A full-size opaque backdrop with a radial gradient (inner, middle, outer colour) around `centre`,
// the outer colour beyond `radius`. Drawn as vertex colours in the scene graph's opaque pass, so a
// frame costs one flat fill of the item and whatever lies beneath it is not drawn at all; a shape
// with a gradient fill would shade every pixel through a gradient lookup and blend it, every frame.
// Colours are drawn opaque: their alpha is ignored.
class RadialBackdrop : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF centre READ centre WRITE setCentre NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor innerColor READ innerColor WRITE setInnerColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor middleColor READ middleColor WRITE setMiddleColor NOTIFY appearanceChanged)
    // Where the middle colour sits, as a share of the radius.
    Q_PROPERTY(qreal middlePosition READ middlePosition WRITE setMiddlePosition NOTIFY appearanceChanged)
    Q_PROPERTY(QColor outerColor READ outerColor WRITE setOuterColor NOTIFY appearanceChanged)

public:
    explicit RadialBackdrop(QQuickItem *parent = nullptr);

    QPointF centre() const { return m_centre; }
    void setCentre(QPointF centre);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor innerColor() const { return m_inner; }
    void setInnerColor(const QColor &color);
    QColor middleColor() const { return m_middle; }
    void setMiddleColor(const QColor &color);
    qreal middlePosition() const { return m_middlePosition; }
    void setMiddlePosition(qreal position);
    QColor outerColor() const { return m_outer; }
    void setOuterColor(const QColor &color);

Q_SIGNALS:
    void appearanceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    template <typename T> void assign(T &field, const T &value);

    QPointF m_centre;
    qreal m_radius = 0;
    QColor m_inner, m_middle, m_outer;
    qreal m_middlePosition = 0.5;
    bool m_dirty = true;
};
