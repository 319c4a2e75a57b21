/*
 * Works through three cubit subscriptions. One on the auth cubit answers once, when the restore
 * leaves unknown. One on the server catalogue waits for it to load when it is not loaded yet. One
 * on the VPN cubit stores the server id on each new connection. The restore's answer leads to
 * _sessionRestored, which checks the connect-on-start option and the stored id, then connects from
 * the loaded catalogue or waits until it loads or fails. Each listener is removed once it has
 * answered and again in the destructor; the QPointer members go null if a cubit is destroyed
 * first.
 */
#include "root/startup_connect.h"

#include "core/log_categories.h"
#include "core/preferences_store.h"
#include "desktop/settings/start_options.h"

#include <QDebug>

StartupConnect::StartupConnect(PreferencesStore &preferences, std::function<ServersCubit *()> servers,
                               std::function<VpnCubit *()> vpn)
    : m_preferences(preferences), m_servers(std::move(servers)), m_vpn(std::move(vpn))
{
}

StartupConnect::~StartupConnect()
{
    if (m_auth)
        m_auth->unlisten(m_authListener);
    _stopWaitingForCatalogue();
    if (m_remembered)
        m_remembered->unlisten(m_vpnListener);
}

void StartupConnect::watchSession(Cubit<AuthState> &auth)
{
    m_auth = &auth;
    m_authListener = auth.listen([this](const AuthState &previous, const AuthState &current) {
        // Only the step out of unknown counts. A state that stays unknown is ignored, and so is
        // any later change between authenticated and unauthenticated.
        if (previous.status != AuthStatus::unknown || current.status == AuthStatus::unknown)
            return;
        // The restore has answered; a sign-in later on is no start.
        m_auth->unlisten(m_authListener);
        m_auth = nullptr;
        if (current.status == AuthStatus::authenticated)
            _sessionRestored();
    });
}

void StartupConnect::rememberServers(VpnCubit &vpn)
{
    m_remembered = &vpn;
    m_vpnListener = vpn.listen([this](const VpnState &previous, const VpnState &current) {
        // This acts only on the step into connected, so an update while staying connected writes
        // nothing. The placeholder has no id to store.
        if (current.status != VpnStatus::connected || previous.status == VpnStatus::connected
            || current.selectedServer.isPlaceholder())
            return;
        const QString key = QString::fromLatin1(kLastServerKey);
        const QString id = current.selectedServer.idText();
        // The id is written only when it differs from the stored one, so reconnecting to the same
        // server leaves the preferences alone. A failed write is logged and not retried.
        if (m_preferences.getString(key) != id && !m_preferences.write(key, id))
            qCWarning(lcVpn) << "StartupConnect: cannot store the last server used";
    });
}

void StartupConnect::_sessionRestored()
{
    if (!StartOptions::connectOnStart(m_preferences))
        return;
    const QString id = m_preferences.getString(QString::fromLatin1(kLastServerKey)).value_or(QString());
    if (id.isEmpty())
        return; // never connected yet: nothing to go back to
    // servers() creates the catalogue cubit on first use, which is why it is asked for only at
    // this point.
    ServersCubit *servers = m_servers();
    if (servers->status() == LoadStatus::success) {
        _connectTo(id, servers->state().servers);
        return;
    }
    m_catalogue = servers;
    m_catalogueListener = servers->listen([this, id](const ServersState &previous, const ServersState &current) {
        // Only status changes matter; an update that keeps the status is ignored.
        if (current.status == previous.status)
            return;
        if (current.status == LoadStatus::success) {
            _stopWaitingForCatalogue();
            _connectTo(id, current.servers);
        } else if (current.status == LoadStatus::failure) {
            _stopWaitingForCatalogue();
            qCInfo(lcVpn) << "StartupConnect: the server list did not load; not connecting at start";
        }
    });
    // A load already in progress is joined rather than restarted. Otherwise a load is requested
    // after the listener is in place, so even an immediate answer is seen.
    if (servers->status() != LoadStatus::loading)
        servers->requestLoad();
}

void StartupConnect::_connectTo(const QString &serverId, const QList<VpnServer> &catalogue)
{
    VpnCubit *vpn = m_vpn();
    const VpnState &now = vpn->state();
    // For example, if the user picked server B while the catalogue loaded, a stored A is not
    // connected to. A selection equal to A still proceeds.
    if (now.isActive() || (!now.selectedServer.isPlaceholder() && now.selectedServer.idText() != serverId))
        return; // the user was first
    for (const VpnServer &server : catalogue) {
        if (server.idText() == serverId && !server.unavailable()) {
            qCInfo(lcVpn).noquote() << "StartupConnect: connecting to the last server used," << serverId;
            // The selection is made before the toggle, so the toggle acts on this server.
            vpn->requestSelect(server);
            vpn->requestToggle();
            return;
        }
    }
    qCInfo(lcVpn).noquote() << "StartupConnect: the last server used is not offered any more:" << serverId;
}

void StartupConnect::_stopWaitingForCatalogue()
{
    // With no catalogue listener installed, this only clears the pointer, so the destructor can
    // call it in any case.
    if (m_catalogue)
        m_catalogue->unlisten(m_catalogueListener);
    m_catalogue = nullptr;
}
