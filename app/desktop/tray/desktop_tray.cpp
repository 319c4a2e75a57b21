/*
 * Puts a notification-area icon beside the main window, builds its context menu from the
 * connection state, and routes menu clicks to connect, disconnect, show or quit. init runs once
 * after the properties are set. It creates the icon and menu, turns the window's Close into a
 * hide, and subscribes to the VpnCubit so each state change calls rebuild. rebuild asks TrayMenu
 * whether anything shown changed. dispose undoes the subscription, filter and icon; quitting and
 * the destructor both reach it.
 */
#include "desktop_tray.h"

#include "core/log_categories.h"
#include "cubit/vpn/vpn_cubit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

// The icon beside the executable (data/assets/...) when present, else the copy built in.
QIcon trayIcon()
{
    // A file beside the executable takes precedence over the copy in the resources.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/icon/tray_icon.ico");
    QIcon icon(QFile::exists(beside) ? beside : QStringLiteral(":/assets/icon/tray_icon.ico"));
    return icon;
}

void logInitFailure(const QString &reason)
{
    qCDebug(lcUi).noquote() << QStringLiteral("DesktopTray: init амжилтгүй — ") + reason;
}

// Waits for the connection to stop, then takes the process down even if the tray went away.
QCoro::Task<> quitAfterStop(QPointer<DesktopTray> tray, QPointer<VpnCubit> vpn)
{
    // Only an active connection is stopped. The QPointer checks matter because the tray or
    // controller can be destroyed while the disconnect is awaited.
    if (vpn && vpn->state().isActive())
        co_await vpn->disconnect(); // reports its own failures through the state
    if (tray) {
        tray->dispose();
        if (QQuickWindow *window = tray->window())
            window->destroy();
    }
    QCoreApplication::exit(0);
}

} // namespace

DesktopTray::DesktopTray(QObject *parent) : QObject(parent) {}

DesktopTray::~DesktopTray()
{
    dispose();
}

void DesktopTray::setVpn(VpnCubit *vpn)
{
    if (m_vpn == vpn)
        return;
    m_vpn = vpn;
    Q_EMIT vpnChanged();
}

void DesktopTray::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

void DesktopTray::init()
{
    // The flag is set before any check, so a failed init is never retried, even if vpn is set
    // later.
    if (m_initialized)
        return;
    m_initialized = true;
    if (!m_vpn)
        return logInitFailure(QStringLiteral("no connection controller"));
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return logInitFailure(QStringLiteral("no system tray on this desktop"));
    const QIcon icon = trayIcon();
    if (icon.isNull())
        return logInitFailure(QStringLiteral("tray icon cannot be read"));

    m_icon = std::make_unique<QSystemTrayIcon>(icon);
    m_icon->setToolTip(QStringLiteral("Tovra VPN"));
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showWindow();
    });
    // Close-to-hide is enabled only once the icon came up; every earlier return leaves the
    // window's close alone.
    if (m_window) {
        m_window->installEventFilter(this);
        m_preventClose = true;
    }
    m_contextMenu = std::make_unique<QMenu>();
    m_icon->setContextMenu(m_contextMenu.get()); // the tray pops it up on a right-button press
    m_icon->show();

    // rebuild returns early unless ready, so the flag must be set before the first build.
    m_ready = true;
    Q_EMIT readyChanged();
    rebuild();
    m_subscription = m_vpn->listen([this](const VpnState &, const VpnState &) { rebuild(); });
}

void DesktopTray::rebuild()
{
    // update returns false when status and server label are unchanged, so updates to other fields
    // keep the existing actions.
    if (!m_ready || !m_vpn || !m_menu.update(m_vpn->state()))
        return;
    // Clearing drops the previous actions together with their triggered connections, so no click
    // reaches a key from an old menu.
    m_contextMenu->clear();
    for (const TrayMenuItem &item : m_menu.items()) {
        if (item.type == u"separator") {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction *action = m_contextMenu->addAction(item.label);
        action->setEnabled(!item.disabled);
        connect(action, &QAction::triggered, this, [this, key = item.key] { activate(key); });
    }
}

void DesktopTray::refresh()
{
    m_menu.forget();
    rebuild();
}

void DesktopTray::activate(const QString &key)
{
    // The live state decides between disconnect and connect, not the label shown, so the action
    // follows the current state even if the menu lags.
    if (key == u"toggle" && m_vpn) {
        if (m_vpn->state().isActive())
            m_vpn->disconnect();
        else
            m_vpn->toggleConnection();
    } else if (key == u"open") {
        showWindow();
    } else if (key == u"quit") {
        quit();
    }
}

void DesktopTray::showWindow()
{
    if (!m_window)
        return;
    // Clearing the minimized flag first brings the window back at its normal state before it is
    // raised and activated.
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

QCoro::Task<> DesktopTray::quit()
{
    return quitAfterStop(this, m_vpn);
}

void DesktopTray::dispose()
{
    // This cleanup runs before the ready check, so even a tray that never became ready drops its
    // listener and event filter.
    if (m_vpn && m_subscription)
        m_vpn->unlisten(m_subscription);
    m_subscription = 0;
    if (m_window)
        m_window->removeEventFilter(this);
    if (!m_ready)
        return;
    // The ready flag makes a second call, such as the destructor after quitting, skip the icon
    // teardown.
    m_ready = false;
    m_preventClose = false;
    m_icon->hide();
    m_icon.reset();
    m_contextMenu.reset();
    Q_EMIT readyChanged();
}

bool DesktopTray::eventFilter(QObject *watched, QEvent *event)
{
    // Only Close events on the watched window are taken, and only while close-to-hide is on.
    // dispose turns it off, so a later close proceeds normally.
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose) {
        event->ignore();
        m_window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
