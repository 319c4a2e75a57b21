#pragma once

#include "core/preferences_store.h"
#include "root/auth_gate.h"
#include "core/registry.h"
#include "cubit/auth/auth_cubit.h"
#include "cubit/checkout/checkout_cubit.h"
#include "cubit/devices/devices_cubit.h"
#include "cubit/entitlement/entitlement_cubit.h"
#include "cubit/latency/latency_cubit.h"
#include "cubit/locale/locale_cubit.h"
#include "cubit/plans/plans_cubit.h"
#include "cubit/news/news_cubit.h"
#include "cubit/servers/servers_cubit.h"
#include "cubit/store/store_cubit.h"
#include "cubit/vpn/vpn_cubit.h"
#include "cubit/wallet/wallet_cubit.h"
#include "services/api_client.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/session/push_service.h"
#include "desktop/settings/account_actions.h"
#include "desktop/settings/start_options.h"
#include "root/startup_connect.h"
#include "tunnel/tunnel_plugin.h"
#include "widgets/entitlement/vpn_entitlement_guard.h"
#include "widgets/update/app_updates.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

// The application root: owns the long-lived services and the registry of state containers for the
// life of the process, wires the reactions between containers, and is what QML calls "App".
class TovraVpnApp : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(LocaleCubit *locale READ locale CONSTANT)
    Q_PROPERTY(AuthCubit *auth READ auth CONSTANT)
    Q_PROPERTY(AuthGate *gate READ gate CONSTANT)
    Q_PROPERTY(VpnCubit *vpn READ vpn CONSTANT)
    Q_PROPERTY(ServersCubit *servers READ servers CONSTANT)
    Q_PROPERTY(LatencyCubit *latency READ latency CONSTANT)
    Q_PROPERTY(PlansCubit *plans READ plans CONSTANT)
    Q_PROPERTY(WalletCubit *wallet READ wallet CONSTANT)
    Q_PROPERTY(EntitlementCubit *entitlement READ entitlement CONSTANT)
    Q_PROPERTY(StoreCubit *store READ store CONSTANT)
    Q_PROPERTY(CheckoutCubit *checkout READ checkout CONSTANT)
    Q_PROPERTY(DevicesCubit *devices READ devices CONSTANT)
    Q_PROPERTY(AccountActions *account READ account CONSTANT)
    Q_PROPERTY(StartOptions *startOptions READ startOptions CONSTANT)
    Q_PROPERTY(NewsCubit *news READ news CONSTANT)
    Q_PROPERTY(PushService *push READ push CONSTANT)
    Q_PROPERTY(AppUpdates *updates READ updates CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    // The tunnel defaults to the core-process tunnel. Deliberately not default-constructible: Qt 6.4
    // would then build a second root for QML instead of calling create().
    explicit TovraVpnApp(QString preferencesFile, std::unique_ptr<TunnelPlugin> tunnel = {},
                         AppUpdateSettings updateSettings = {}, QObject *parent = nullptr);
    ~TovraVpnApp() override;

    // The one root of this process; QML's "App" singleton resolves to it.
    static TovraVpnApp *instance();
    static TovraVpnApp *create(QQmlEngine *, QJSEngine *);

    // Makes the module importable and re-evaluates every translated binding when the language
    // changes. Call before loading any QML.
    void attachEngine(QQmlEngine *engine);

    Registry &registry() { return m_registry; }
    PreferencesStore &preferences() { return m_preferences; }
    ApiClient &apiClient() { return *m_apiClient; }
    AuthService &authService() { return *m_authService; }
    ApiService &apiService() { return *m_apiService; }
    PushService *push() { return m_push.get(); }
    TunnelPlugin &tunnel() { return *m_tunnel; }

    LocaleCubit *locale();
    AuthCubit *auth();
    AuthGate *gate();
    VpnCubit *vpn();
    ServersCubit *servers();
    LatencyCubit *latency();
    PlansCubit *plans();
    WalletCubit *wallet();
    EntitlementCubit *entitlement();
    StoreCubit *store();
    CheckoutCubit *checkout();
    DevicesCubit *devices();
    AccountActions *account();
    StartOptions *startOptions();
    NewsCubit *news();
    AppUpdates *updates();
    QString version() const;

private:
    void registerContainers();
    // Every successful catalogue load re-selects the VPN server from the fresh list.
    void installServersListener();
    // Drops a live connection whenever the entitlement says the account is blocked.
    void installEntitlementGuard();

    PreferencesStore m_preferences;
    std::unique_ptr<TunnelPlugin> m_tunnel;
    std::unique_ptr<ApiClient> m_apiClient;
    std::unique_ptr<AuthService> m_authService;
    std::unique_ptr<ApiService> m_apiService;
    std::unique_ptr<PushService> m_push;
    Registry m_registry;
    // Declared after the registry: they listen to containers and must go first.
    std::unique_ptr<VpnEntitlementGuard> m_entitlementGuard;
    StartupConnect m_startupConnect;
    std::unique_ptr<StartOptions> m_startOptions;
    AuthGate *m_gate = nullptr;
    AccountActions *m_account = nullptr;
    AppUpdateSettings m_updateSettings;
    std::unique_ptr<AppUpdates> m_updates;
    QPointer<QQmlEngine> m_engine;
};
