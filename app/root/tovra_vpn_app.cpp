/*
 * The application root. It owns the preferences, the tunnel, the API client and the services, plus
 * a registry whose factories create each cubit on the first request through the accessors below.
 * The factories wire each cubit to others, to the preferences and to the startup-connect helper at
 * creation, so the order in which cubits are first asked for decides when that wiring happens. One
 * instance is kept in a file-level pointer that QML reaches through create(), with C++ ownership
 * so the engine does not delete it. The gate and the account actions are made on demand and
 * deleted by hand in the destructor.
 */
#include "root/tovra_vpn_app.h"

#include "root/auth_gate.h"
#include "root/service_network_factory.h"
#include "cubit/auth/auth_cubit.h"
#include "cubit/locale/locale_cubit.h"
#include "services/api_client.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "tovra_version.h"
#include "tunnel/core_process_tunnel.h"
#include "tunnel/network_watch.h"

#include <QCoroQml>
#include <QQmlEngine>

namespace {
// Set by the constructor, and cleared only by the destructor of that same instance.
TovraVpnApp *g_instance = nullptr;
}

TovraVpnApp::TovraVpnApp(QString preferencesFile, std::unique_ptr<TunnelPlugin> tunnel,
                         AppUpdateSettings updateSettings, QObject *parent)
    : QObject(parent),
      m_preferences(std::move(preferencesFile)),
      m_tunnel(tunnel ? std::move(tunnel) : std::make_unique<CoreProcessTunnel>()),
      m_apiClient(std::make_unique<ApiClient>()),
      m_authService(std::make_unique<AuthService>(*m_apiClient)),
      m_apiService(std::make_unique<ApiService>(*m_apiClient)),
      m_push(std::make_unique<PushService>()),
      m_startupConnect(m_preferences, [this] { return servers(); }, [this] { return vpn(); }),
      m_updateSettings(std::move(updateSettings))
{
    g_instance = this;
    // Before any window: off also lifts a kill switch that a client killed while connected left
    // held (on keeps the device blocked until the user connects or disconnects).
    m_tunnel->setKillSwitch(m_preferences.getBool(QStringLiteral("vpn_kill_switch")).value_or(false));
    // The factories must be registered first, because installServersListener already asks for the
    // ServersCubit and installEntitlementGuard asks for the EntitlementCubit.
    registerContainers();
    installServersListener();
    installEntitlementGuard();
    m_push->init();
}

TovraVpnApp::~TovraVpnApp()
{
    // m_gate and m_account are raw pointers with no parent, so they are deleted here.
    delete m_gate;
    m_gate = nullptr;
    delete m_account;
    m_account = nullptr;
    if (g_instance == this)
        g_instance = nullptr;
}

TovraVpnApp *TovraVpnApp::instance()
{
    return g_instance;
}

TovraVpnApp *TovraVpnApp::create(QQmlEngine *, QJSEngine *)
{
    // Hands QML the same pointer, which is null if no app was constructed.
    QQmlEngine::setObjectOwnership(g_instance, QQmlEngine::CppOwnership);
    return g_instance;
}

void TovraVpnApp::registerContainers()
{
    m_registry.registerFactory<LocaleCubit>([this] { return new LocaleCubit(m_preferences); });
    m_registry.registerFactory<AuthCubit>([this] {
        auto *auth = new AuthCubit(*m_apiClient, *m_push, *m_authService, *m_tunnel, m_preferences);
        // The helper listens before loadSession, so it sees the restore's first answer.
        m_startupConnect.watchSession(*auth);
        auth->loadSession();
        return auth;
    });
    m_registry.registerFactory<VpnCubit>([this] {
        auto *vpn = new VpnCubit(*m_apiService, *m_tunnel);
        QObject::connect(vpn, &VpnCubit::killSwitchChanged, vpn, [this, vpn] {
            // Each change of the kill switch is stored, and the constructor of the next start
            // passes it to the tunnel.
            m_preferences.write(QStringLiteral("vpn_kill_switch"), vpn->killSwitch());
        });
        m_startupConnect.rememberServers(*vpn);
        // Failover is on when nothing is stored.
        vpn->setFailover(m_preferences.getBool(QStringLiteral("vpn_failover")).value_or(true));
        QObject::connect(vpn, &VpnCubit::failoverChanged, vpn, [this, vpn] {
            m_preferences.write(QStringLiteral("vpn_failover"), vpn->failoverEnabled());
        });
        // Failover moves to the fastest servers measured, read when it happens.
        vpn->setServerRanking([this](const QList<VpnServer> &servers) {
            return latency()->state().rankByDelay(servers);
        });
        // A new default route, a lost network or a wake from sleep reaches the keeper at once.
        auto *watch = new NetworkWatch(NetworkWatch::kDefaultSettle, vpn);
        QObject::connect(watch, &NetworkWatch::availabilityChanged, vpn, &VpnCubit::setNetworkAvailable);
        // A route that went is the network lost (reported just before), not one to reconnect on.
        QObject::connect(watch, &NetworkWatch::defaultRouteChanged, vpn, [vpn, watch] {
            if (watch->isAvailable())
                vpn->networkChanged();
        });
        QObject::connect(watch, &NetworkWatch::resumed, vpn, &VpnCubit::resumed);
        // The cubit gets the availability at creation rather than waiting for a first change
        // signal.
        vpn->setNetworkAvailable(watch->isAvailable());
        return vpn;
    });
    m_registry.registerFactory<ServersCubit>([this] { return new ServersCubit(*m_apiService); });
    m_registry.registerFactory<LatencyCubit>([this] {
        // Building the latency cubit dereferences servers(), so it also creates the catalogue
        // cubit. The last lambda asks vpn() whether a connection is being made, creating the VPN
        // cubit on its first call.
        return new LatencyCubit(*m_apiService, *servers(), m_preferences,
                                DelayTestSettings{.url = VpnCubit::connectivityUrlFromEnvironment()},
                                [this] { return vpn()->status() == VpnStatus::connecting; });
    });
    m_registry.registerFactory<PlansCubit>([this] {
        auto *plans = new PlansCubit(*m_apiService);
        // Plans, and news below, start loading as soon as they are first requested.
        plans->load();
        return plans;
    });
    m_registry.registerFactory<WalletCubit>([this] { return new WalletCubit(*m_apiService); });
    m_registry.registerFactory<EntitlementCubit>([this] { return new EntitlementCubit(*m_authService); });
    m_registry.registerFactory<StoreCubit>([this] { return new StoreCubit(*m_apiService); });
    m_registry.registerFactory<CheckoutCubit>([this] { return new CheckoutCubit(*m_apiService); });
    m_registry.registerFactory<NewsCubit>([this] {
        auto *news = new NewsCubit(*m_apiService);
        news->load();
        return news;
    });
    m_registry.registerFactory<DevicesCubit>([this] { return new DevicesCubit(*m_authService); });
}

void TovraVpnApp::installServersListener()
{
    // The listener's id is not kept, so it stays for the servers cubit's lifetime. Each step into
    // a successful load hands the new catalogue to the VPN cubit, creating that cubit if it does
    // not exist yet.
    servers()->listen([this](const ServersState &previous, const ServersState &current) {
        if (current.status != previous.status && current.status == LoadStatus::success)
            vpn()->syncWithServerList(current.servers);
    });
}

void TovraVpnApp::installEntitlementGuard()
{
    // The guard takes the entitlement cubit now but reaches the VPN cubit only through a getter,
    // so the VPN cubit is created when the guard first calls it.
    m_entitlementGuard = std::make_unique<VpnEntitlementGuard>(*entitlement(), [this] { return vpn(); });
}

void TovraVpnApp::attachEngine(QQmlEngine *engine)
{
    m_engine = engine;
    // The module's qmldir lives at qrc:/Tovra/; Qt 6.4 does not look there by itself.
    engine->addImportPath(QStringLiteral("qrc:/"));
    // Operations that QML awaits hand it a QCoro::QmlTask.
    static const bool qmlTasksRegistered = (QCoro::Qml::registerTypes(), true);
    Q_UNUSED(qmlTasksRegistered);
    // The engine does not own its factory; it goes with the engine.
    auto *network = new ServiceNetworkFactory(m_apiClient->extraCaCertificates());
    engine->setNetworkAccessManagerFactory(network);
    // The connection has no context object, so the factory is deleted when the engine is
    // destroyed, whatever happens to this app.
    QObject::connect(engine, &QObject::destroyed, [network] { delete network; });
    // Each locale change retranslates the engine attached last.
    locale()->listen([this](AppLocale, AppLocale) {
        if (m_engine)
            m_engine->retranslate();
    });
}

LocaleCubit *TovraVpnApp::locale()
{
    return m_registry.get<LocaleCubit>();
}

AuthCubit *TovraVpnApp::auth()
{
    return m_registry.get<AuthCubit>();
}

AuthGate *TovraVpnApp::gate()
{
    if (!m_gate) {
        // The gate is built on the auth cubit, creating it and starting the session restore if
        // needed.
        m_gate = new AuthGate(*auth());
        // The resets run in this order on sign-out: the VPN is disconnected before any account
        // data is cleared. Each getter creates its cubit if it does not exist yet.
        m_gate->setSignOutResets({[this] { vpn()->disconnect(); },
                                  [this] { wallet()->reset(); },
                                  [this] { store()->reset(); },
                                  [this] { entitlement()->reset(); },
                                  [this] { checkout()->reset(); },
                                  [this] { devices()->reset(); }});
    }
    return m_gate;
}

VpnCubit *TovraVpnApp::vpn()
{
    return m_registry.get<VpnCubit>();
}

ServersCubit *TovraVpnApp::servers()
{
    return m_registry.get<ServersCubit>();
}

LatencyCubit *TovraVpnApp::latency()
{
    return m_registry.get<LatencyCubit>();
}

PlansCubit *TovraVpnApp::plans()
{
    return m_registry.get<PlansCubit>();
}

WalletCubit *TovraVpnApp::wallet()
{
    return m_registry.get<WalletCubit>();
}

EntitlementCubit *TovraVpnApp::entitlement()
{
    return m_registry.get<EntitlementCubit>();
}

StoreCubit *TovraVpnApp::store()
{
    return m_registry.get<StoreCubit>();
}

CheckoutCubit *TovraVpnApp::checkout()
{
    return m_registry.get<CheckoutCubit>();
}

DevicesCubit *TovraVpnApp::devices()
{
    return m_registry.get<DevicesCubit>();
}

AccountActions *TovraVpnApp::account()
{
    if (!m_account) {
        // This creates the VPN, auth and locale cubits if needed. The wallet is reached only
        // through the reset callback, so it is created only when a reset asks for it.
        m_account = new AccountActions(*vpn(), *auth(), *locale(), m_preferences);
        m_account->setWalletReset([this] { wallet()->reset(); });
    }
    return m_account;
}

StartOptions *TovraVpnApp::startOptions()
{
    if (!m_startOptions)
        m_startOptions = std::make_unique<StartOptions>(m_preferences);
    return m_startOptions.get();
}

NewsCubit *TovraVpnApp::news()
{
    return m_registry.get<NewsCubit>();
}

AppUpdates *TovraVpnApp::updates()
{
    if (!m_updates)
        m_updates = std::make_unique<AppUpdates>(*m_apiService, m_preferences, version(),
                                                 [this] { return vpn(); }, m_updateSettings);
    return m_updates.get();
}

QString TovraVpnApp::version() const
{
    return QStringLiteral(TOVRA_VERSION);
}
