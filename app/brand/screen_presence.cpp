/*
 * Tracks whether an item can be seen, meaning it is visible and its window is visible and neither
 * minimised nor hidden, and emits onScreenChanged only when that answer flips. drawsGeometry
 * separates hardware scene-graph back ends from the software one.
 */
#include "screen_presence.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

bool drawsGeometry(const QQuickWindow *window)
{
    return window && window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
}

ScreenPresence::ScreenPresence(QQuickItem *item) : QObject(item), m_item(item) {}

void ScreenPresence::update()
{
    QQuickWindow *window = m_item->window();
    // The item may have moved to another window, so the old window's signal is dropped and only
    // the current one is watched.
    QObject::disconnect(m_windowConnection);
    if (window)
        m_windowConnection = connect(window, &QWindow::visibilityChanged, this, &ScreenPresence::update);
    const bool onScreen = window && m_item->isVisible() && window->isVisible()
        && window->visibility() != QWindow::Minimized && window->visibility() != QWindow::Hidden;
    // Repeated updates with the same answer emit nothing.
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    Q_EMIT onScreenChanged(onScreen);
}
