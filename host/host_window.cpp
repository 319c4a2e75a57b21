#include "host_window.h"

#include "root/window_controller.h"

#include <QQuickWindow>

#ifdef Q_OS_WIN
#include "win32_window.h"
#endif

HostWindow::HostWindow(WindowController &controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
}

QQuickWindow *HostWindow::window() const
{
    return m_controller.window();
}

void HostWindow::revealAfterFirstFrame()
{
    QQuickWindow *window = this->window();
    if (!window || m_revealed)
        return;
    // A hidden window is never exposed and so never renders: show it concealed instead.
    setConcealed(true);
    connect(window, &QQuickWindow::frameSwapped, this, [this] {
        QQuickWindow *window = this->window();
        if (m_revealed || !window)
            return;
        m_revealed = true;
        disconnect(window, &QQuickWindow::frameSwapped, this, nullptr);
        setConcealed(false);
        m_controller.show();
        Q_EMIT revealed();
    });
    window->show();
    // An idle scene still produces its first frame.
    window->requestUpdate();
}

bool HostWindow::bringForward()
{
    QQuickWindow *window = this->window();
    if (!window)
        return false;
    if (!m_revealed)
        return false;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    m_controller.show();
    return window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
}

void HostWindow::setConcealed(bool concealed)
{
    QQuickWindow *window = this->window();
#ifdef Q_OS_WIN
    // Cloaking hides a shown window from the desktop without the costs of a layered window.
    Win32Window(reinterpret_cast<HWND>(window->winId())).SetCloaked(concealed);
#else
    // Honoured by compositing window managers; without one the window simply appears at once.
    window->setOpacity(concealed ? 0.0 : 1.0);
#endif
}
