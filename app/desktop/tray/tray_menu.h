#pragma once

#include "cubit/vpn/vpn_state.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// One entry of the tray's context menu.
struct TrayMenuItem
{
    QString key;  // "status", "toggle", "open", "quit"; empty for separators
    QString type; // "normal" or "separator"
    QString label;
    bool disabled = false;

    bool operator==(const TrayMenuItem &) const = default;
};

// What the tray menu shows for a connection state, and when it must be built again. The labels
// use the language in force when the menu is built.
class TrayMenu
{
    Q_DECLARE_TR_FUNCTIONS(DesktopTray)

public:
    static QList<TrayMenuItem> itemsFor(const VpnState &state);

    // Rebuilds only when nothing was shown yet, the status changed or the server's label did;
    // time and rate updates alone keep the menu. True when a new menu was built.
    bool update(const VpnState &state);
    // Forgets what is shown, so the next update rebuilds (after a language change).
    void forget() { m_shown.reset(); }

    const QList<TrayMenuItem> &items() const { return m_items; }
    int builds() const { return m_builds; }

private:
    std::optional<VpnState> m_shown;
    QList<TrayMenuItem> m_items;
    int m_builds = 0;
};
