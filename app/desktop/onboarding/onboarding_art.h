#pragma once

#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace onboarding {
class SvgLayer;
}

// The illustration of one onboarding page: its vector layers stacked on a 300 x 240 artboard that
// is scaled to fit the item (aspect 1.25, centred, never clipped). Static layers are built once
// when the page is set; only the looping layers are rebuilt per tick, and only while shown.
class OnboardingArt : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)

public:
    explicit OnboardingArt(QQuickItem *parent = nullptr);

    int page() const { return m_page; }
    void setPage(int page);

    // For tests and diagnostics.
    Q_INVOKABLE int layerCount() const { return int(m_layers.size()); }
    Q_INVOKABLE int loopCount() const;
    Q_INVOKABLE int runningClocks() const;
    // Documents each layer has been given so far, bottom layer first.
    Q_INVOKABLE QVariantList documentCounts() const;
    // The artboard's place inside the item.
    Q_INVOKABLE QRectF artboard() const;

Q_SIGNALS:
    void pageChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void rebuild();
    void layout();

    int m_page = 0;
    std::vector<onboarding::SvgLayer *> m_layers;
};
