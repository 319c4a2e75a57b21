#pragma once

#include <QObject>

class QQuickWindow;
class WindowController;

// The host's hold on the main window: it stays invisible until the application has drawn its
// first frame, so it never flashes empty, and comes forward when a later start asks.
class HostWindow : public QObject
{
    Q_OBJECT
public:
    explicit HostWindow(WindowController &controller, QObject *parent = nullptr);

    QQuickWindow *window() const;

    // Shows the window without letting it be seen, so that it renders; on the first frame it is
    // made visible, raised and focused.
    void revealAfterFirstFrame();
    bool isRevealed() const { return m_revealed; }

    // Shows the window (also when it is hidden in the tray), restores it when minimised, raises
    // and focuses it. Before the first frame the reveal does this; returns whether it is shown.
    bool bringForward();

Q_SIGNALS:
    void revealed();

private:
    void setConcealed(bool concealed);

    WindowController &m_controller;
    bool m_revealed = false;
};
