#pragma once

#include <QQuickPaintedItem>
#include <QSvgRenderer>
#include <QVariantAnimation>

#include <functional>

namespace onboarding {

// One layer of an illustration: an SVG document painted over the item's whole area.
class SvgLayer : public QQuickPaintedItem
{
public:
    explicit SvgLayer(QQuickItem *parent = nullptr);

    void setDocument(const QByteArray &document);
    // How many documents this layer has been given: one for a static layer.
    int documentCount() const { return m_documentCount; }

    void paint(QPainter *painter) override;

private:
    QSvgRenderer m_renderer;
    int m_documentCount = 0;
};

// A looping layer: its clock runs 0 -> 1 over the period and repeats, and every tick rebuilds the
// document from the clock value. The clock only runs while the layer is shown in a window.
class _Loop : public SvgLayer
{
public:
    _Loop(int periodMs, std::function<QByteArray(double)> build, QQuickItem *parent = nullptr);

    bool isClockRunning() const { return m_clock.state() == QAbstractAnimation::Running; }

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void followVisibility(bool inWindow);

    std::function<QByteArray(double)> m_build;
    QVariantAnimation m_clock;
};

} // namespace onboarding
