#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>

// Sets up the main window the way the desktop client opens: 1280 x 820 logical pixels, centred,
// never smaller than 1020 x 680, titled "Tovra VPN"; then shows and focuses it.
class WindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1280, 820};
    static constexpr QSize kMinimumSize{1020, 680};

    explicit WindowController(QQuickWindow *window, QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }

    void setupDesktopWindow();
    void show();

private:
    QPointer<QQuickWindow> m_window;
};
