/*
 * Turns a VpnState into the six tray menu entries and remembers which state they were built for.
 * DesktopTray then rebuilds its QMenu only when the status or the selected server's label changes.
 */
#include "tray_menu.h"

QList<TrayMenuItem> TrayMenu::itemsFor(const VpnState &state)
{
    const QString separator = QStringLiteral("separator");
    const QString normal = QStringLiteral("normal");
    QString status;
    switch (state.status) {
    case VpnStatus::connected:
        status = tr("Connected · %1").arg(state.selectedServer.label());
        break;
    case VpnStatus::connecting:
        status = tr("Connecting…");
        break;
    case VpnStatus::reconnecting:
        status = tr("Reconnecting…");
        break;
    case VpnStatus::disconnected:
        status = tr("Disconnected");
        break;
    }
    const bool active = state.isActive();
    // While only a placeholder server is selected, Connect is disabled. Once connected, the entry
    // stays enabled so disconnecting remains possible.
    const bool canToggle = !state.selectedServer.isPlaceholder() || state.status == VpnStatus::connected;
    return {
        {QStringLiteral("status"), normal, status, true},
        {QString(), separator, QString(), false},
        {QStringLiteral("toggle"), normal, active ? tr("Disconnect") : tr("Connect"), !canToggle},
        {QStringLiteral("open"), normal, tr("Open Tovra VPN"), false},
        {QString(), separator, QString(), false},
        {QStringLiteral("quit"), normal, tr("Quit Tovra VPN"), false},
    };
}

bool TrayMenu::update(const VpnState &state)
{
    // Two states with equal status and equal server label count as the same even when other fields
    // differ, so the built items are kept.
    if (m_shown && m_shown->status == state.status
        && m_shown->selectedServer.label() == state.selectedServer.label())
        return false;
    m_shown = state;
    m_items = itemsFor(state);
    ++m_builds;
    return true;
}
