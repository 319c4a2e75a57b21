#pragma once

#include "cubit/auth/auth_state.h"
#include "cubit/servers/servers_cubit.h"
#include "cubit/vpn/vpn_cubit.h"

#include <QPointer>
#include <QString>

#include <functional>

class PreferencesStore;

// Connects to the server last used once the session restored at start, when the user asked for it
// (StartOptions::connectOnStart), and remembers that server each time a connection is made. A
// choice the user makes first wins: a connection already made, or another server picked, is left
// alone.
class StartupConnect
{
public:
    static constexpr const char *kLastServerKey = "vpn_last_server";

    // The containers are asked for only when needed: the registry creates them on first use.
    StartupConnect(PreferencesStore &preferences, std::function<ServersCubit *()> servers,
                   std::function<VpnCubit *()> vpn);
    ~StartupConnect();
    StartupConnect(const StartupConnect &) = delete;
    StartupConnect &operator=(const StartupConnect &) = delete;

    // Before the session is restored: the restore's first answer decides.
    void watchSession(Cubit<AuthState> &auth);
    void rememberServers(VpnCubit &vpn);

private:
    void _sessionRestored();
    void _connectTo(const QString &serverId, const QList<VpnServer> &catalogue);
    void _stopWaitingForCatalogue();

    PreferencesStore &m_preferences;
    std::function<ServersCubit *()> m_servers;
    std::function<VpnCubit *()> m_vpn;
    QPointer<Cubit<AuthState>> m_auth;
    int m_authListener = 0;
    QPointer<ServersCubit> m_catalogue;
    int m_catalogueListener = 0;
    QPointer<VpnCubit> m_remembered;
    int m_vpnListener = 0;
};
