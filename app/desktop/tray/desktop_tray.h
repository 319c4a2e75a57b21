#pragma once

#include "tray_menu.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class VpnCubit;

// The notification-area icon of the signed-in desktop: its menu shows the connection and offers
// connect/disconnect, reopening the window and quitting; closing the window only hides it. The
// shell creates it and it lives as long as the shell:
//
//     DesktopTray { vpn: App.vpn; window: Window.window }
//
// Without a system tray there is nowhere to come back from, so closing the window is left alone
// and ends the application as usual.
class DesktopTray : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(VpnCubit *vpn READ vpn WRITE setVpn NOTIFY vpnChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)

public:
    explicit DesktopTray(QObject *parent = nullptr);
    ~DesktopTray() override;

    VpnCubit *vpn() const { return m_vpn; }
    void setVpn(VpnCubit *vpn);
    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool isReady() const { return m_ready; }
    const TrayMenu &menu() const { return m_menu; }

    void classBegin() override {}
    void componentComplete() override { init(); }

    // Icon, tooltip, events, close-to-hide, then the menu; a failure is logged and leaves the
    // window's close alone.
    void init();
    // Builds the menu again from scratch (the language changed).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void showWindow();
    // Stops a running connection, removes the icon, destroys the window and ends with code 0.
    QCoro::Task<> quit();
    Q_INVOKABLE void requestQuit() { quit(); }
    void dispose();

    // A click on the menu item with this key.
    void activate(const QString &key);

Q_SIGNALS:
    void vpnChanged();
    void windowChanged();
    void readyChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QPointer<VpnCubit> m_vpn;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_contextMenu;
    TrayMenu m_menu;
    int m_subscription = 0;
    bool m_ready = false;
    bool m_preventClose = false;
    bool m_initialized = false;
};
