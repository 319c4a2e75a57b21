/*
 * Paints the onboarding art as SVG layers. A plain layer renders whatever document it was last
 * given, stretched over its whole size. A looping layer drives a repeating 0..1 animation and
 * turns each value into a fresh document through its build function. The loop's clock follows
 * whether the item is shown in a window: it starts, resumes or pauses as that changes.
 */
#include "art_layer_items.h"

#include <QPainter>

namespace onboarding {

SvgLayer::SvgLayer(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SvgLayer::setDocument(const QByteArray &document)
{
    m_renderer.load(document);
    // The count goes up with every call, whatever the renderer made of the bytes.
    ++m_documentCount;
    update();
}

void SvgLayer::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    m_renderer.render(painter, QRectF(0, 0, width(), height()));
}

_Loop::_Loop(int periodMs, std::function<QByteArray(double)> build, QQuickItem *parent)
    : SvgLayer(parent), m_build(std::move(build))
{
    m_clock.setStartValue(0.0);
    m_clock.setEndValue(1.0);
    m_clock.setDuration(periodMs);
    // A loop count of -1 repeats the clock until it is stopped or paused.
    m_clock.setLoopCount(-1);
    QObject::connect(&m_clock, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant &t) { setDocument(m_build(t.toDouble())); });
    // The first document is built at t = 0, so the layer has content before the clock first ticks.
    setDocument(m_build(0));
    followVisibility(window() != nullptr);
}

void _Loop::itemChange(ItemChange change, const ItemChangeData &value)
{
    SvgLayer::itemChange(change, value);
    if (change == ItemVisibleHasChanged)
        followVisibility(window() != nullptr);
    else if (change == ItemSceneChange)
        followVisibility(value.window != nullptr);
}

// Paused rather than stopped, so a page shown again carries on where it was.
void _Loop::followVisibility(bool inWindow)
{
    // Both a window and visibility are needed; a visible item outside any window keeps its clock
    // still.
    const bool shown = inWindow && isVisible();
    if (shown && m_clock.state() == QAbstractAnimation::Stopped)
        m_clock.start();
    else if (shown && m_clock.state() == QAbstractAnimation::Paused)
        m_clock.resume();
    else if (!shown && m_clock.state() == QAbstractAnimation::Running)
        m_clock.pause();
}

} // namespace onboarding
