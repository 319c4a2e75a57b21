/*
 * Prepares the main window for the desktop. It adds decoration flags and clears full-screen,
 * maximised and minimised states. It sizes and centres the window on the available area and sets a
 * minimum size and title. show brings it to the front and asks for focus.
 */
#include "core/window_controller.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

WindowController::WindowController(QQuickWindow *window, QObject *parent)
    : QObject(parent), m_window(window)
{
}

void WindowController::setupDesktopWindow()
{
    if (!m_window)
        return;
    m_window->setFlags(m_window->flags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    if (m_window->windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        m_window->setWindowStates(Qt::WindowNoState);
    m_window->resize(kInitialSize);
    // Falls back to the primary screen while the window has none; with no screen at all the window
    // is sized but not positioned.
    if (QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        m_window->setPosition(available.center() - QPoint(kInitialSize.width() / 2, kInitialSize.height() / 2));
    }
    m_window->setMinimumSize(kMinimumSize);
    m_window->setTitle(QStringLiteral("Tovra VPN"));
}

void WindowController::show()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}
