/*
 * Keeps the current page's layer items as children, stacked on a centred artboard. Setting the
 * page or completing the component rebuilds the layers from artLayers, and each size change places
 * them again. Every looping layer runs its own clock; the counting methods only inspect the
 * layers.
 */
#include "onboarding_art.h"

#include "art_layer_items.h"
#include "art_layers.h"

using namespace onboarding;

OnboardingArt::OnboardingArt(QQuickItem *parent) : QQuickItem(parent)
{
}

void OnboardingArt::setPage(int page)
{
    // Setting the same page again neither rebuilds the layers nor restarts their animations.
    if (page == m_page)
        return;
    m_page = page;
    // Before completion the page is only recorded; componentComplete then builds once, so a page
    // set at load time is not built twice.
    if (isComponentComplete())
        rebuild();
    Q_EMIT pageChanged();
}

void OnboardingArt::componentComplete()
{
    QQuickItem::componentComplete();
    rebuild();
}

void OnboardingArt::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        layout();
}

void OnboardingArt::rebuild()
{
    // Deleting here takes the old layers out of the item at once, not when this item is destroyed.
    for (SvgLayer *layer : m_layers)
        delete layer; // its clock goes with it
    m_layers.clear();
    for (ArtLayer &art : artLayers(m_page)) {
        SvgLayer *layer = nullptr;
        if (art.periodMs > 0) {
            // The loop takes the build function and builds its first document itself; a static
            // layer is built once here, at t = 0.
            layer = new _Loop(art.periodMs, std::move(art.build), this);
        } else {
            layer = new SvgLayer(this);
            layer->setDocument(art.build(0));
        }
        m_layers.push_back(layer);
    }
    // New layers start at zero size until they are placed.
    layout();
}

QRectF OnboardingArt::artboard() const
{
    // A 500 x 300 item gives w = min(500, 375) = 375 and h = 300, placed at (62.5, 0).
    const double w = std::min(width(), height() * kArtAspect);
    const double h = w / kArtAspect;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void OnboardingArt::layout()
{
    const QRectF board = artboard();
    for (SvgLayer *layer : m_layers) {
        layer->setPosition(board.topLeft());
        layer->setSize(board.size());
    }
}

int OnboardingArt::loopCount() const
{
    // Only _Loop layers count; plain SvgLayers fail the cast.
    return int(std::count_if(m_layers.begin(), m_layers.end(),
                             [](SvgLayer *layer) { return dynamic_cast<_Loop *>(layer) != nullptr; }));
}

int OnboardingArt::runningClocks() const
{
    return int(std::count_if(m_layers.begin(), m_layers.end(), [](SvgLayer *layer) {
        auto *loop = dynamic_cast<_Loop *>(layer);
        return loop && loop->isClockRunning();
    }));
}

QVariantList OnboardingArt::documentCounts() const
{
    QVariantList counts;
    for (SvgLayer *layer : m_layers)
        counts << layer->documentCount();
    return counts;
}
