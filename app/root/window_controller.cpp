/*
 * Prepares the main Quick window for desktop use (decorations, normal state, initial size,
 * centring, minimum size, title) and then shows and focuses it; both calls do nothing once the
 * window is gone.
 */
#include "root/window_controller.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QDateTime>
#include <QScreen>

#include <cstdio>

WindowController::WindowController(QQuickWindow *window, QObject *parent)
    : QObject(parent), m_window(window)
{
}

void WindowController::setupDesktopWindow()
{
    if (!m_window)
        return;
    // The start-up benchmark reads the wall-clock time of the first frame from here.
    if (qEnvironmentVariableIsSet("TOVRA_REPORT_FIRST_FRAME")) {
        connect(m_window, &QQuickWindow::frameSwapped, this, [] {
            std::fprintf(stderr, "first-frame %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stderr);
        }, Qt::SingleShotConnection);
    }
    m_window->setFlags(m_window->flags() | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // A maximised, full-screen or minimised state would override the resize and centring below, so
    // the window is put back to normal first.
    if (m_window->windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        m_window->setWindowStates(Qt::WindowNoState);
    m_window->resize(kInitialSize);
    // Centres on the window's own screen, or else the primary one; on a 1920 x 1080 area at the
    // origin the centre is (959, 539), giving position (319, 129). With no screen at all the
    // window is not moved.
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
