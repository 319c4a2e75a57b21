/*
 * Builds the update flows on top of UpdateService and WindowsUpdate. The start check reuses the
 * application's API service through an UpdateService made on first use. The on-request check
 * builds a client, API service and UpdateService of its own, owned through a shared pointer that
 * its coroutine also holds. For install, WindowsUpdate gets callbacks: beforeLaunch disconnects
 * the VPN and throws if it stays active, and exitApp runs the configured action or closes every
 * window and exits. quit takes the same exit after a disconnect.
 */
#include "app_updates.h"

#include "api_service.h"
#include "core/preferences_store.h"
#include "cubit/vpn/vpn_cubit.h"

#include <QCoroSignal>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

// A check over an API client of its own. It lives until its check ends, also when nobody waits
// for the answer any more, and takes its client with it.
class OwnClientCheck : public QObject
{
    Q_OBJECT

public:
    // The button limit is passed as both of the client's limits. Members are built in declaration
    // order, so client exists before api wraps it, and api exists before service wraps it.
    OwnClientCheck(std::chrono::milliseconds limit, PreferencesStore &preferences, const QString &packageVersion)
        : client(ApiClient::Config::fromEnvironment(), limit, limit),
          api(client),
          service(api, preferences, packageVersion, InstallerProfile::current().platform)
    {
    }

    ApiClient client;
    ApiService api;
    UpdateService service;
    // done tells an answer apart from none yet: result is nullopt both before the check ends and
    // after a check that found nothing.
    std::optional<UpdateCheckResult> result;
    bool done = false;

Q_SIGNALS:
    void finished();
};

// Takes the check by value, so the coroutine frame shares ownership and keeps the client and
// service alive until check() resumes, even after checkOnRequest has given up.
QCoro::Task<> runOwnClientCheck(std::shared_ptr<OwnClientCheck> check)
{
    check->result = co_await check->service.check();
    check->done = true;
    Q_EMIT check->finished();
}

// Disconnects and refuses to go on while the connection is still up or coming up.
QCoro::Task<> stopVpn(QPointer<VpnCubit> vpn)
{
    if (!vpn)
        co_return;
    co_await vpn->disconnect();
    // The pointer is checked again after the await, since the container may be destroyed while it
    // disconnects.
    if (vpn && vpn->state().isActive())
        throw UpdateFailure(QStringLiteral("The VPN is still running"));
}

} // namespace

AppUpdates::AppUpdates(ApiService &api, PreferencesStore &preferences, QString packageVersion,
                       std::function<VpnCubit *()> vpn, AppUpdateSettings settings, QObject *parent)
    : QObject(parent),
      m_api(api),
      m_preferences(preferences),
      m_packageVersion(std::move(packageVersion)),
      m_vpn(std::move(vpn)),
      m_settings(std::move(settings)),
      m_installer(WindowsUpdate::Config::fromEnvironment(), m_settings.installer, m_settings.download)
{
}

AppUpdates::~AppUpdates() = default;

UpdateService &AppUpdates::service()
{
    if (!m_service)
        m_service = std::make_unique<UpdateService>(m_api, m_preferences, m_packageVersion,
                                                    m_settings.installer.platform);
    return *m_service;
}

QCoro::Task<std::optional<UpdateCheckResult>> AppUpdates::check()
{
    return service().check();
}

QCoro::Task<std::optional<UpdateCheckResult>> AppUpdates::checkOnRequest()
{
    auto check = std::make_shared<OwnClientCheck>(m_settings.buttonCheckLimit, m_preferences, m_packageVersion);
    // The task is started but not awaited; it may end before its first suspension, so done can
    // already be true here. Otherwise the wait on finished gives up after buttonCheckLimit.
    runOwnClientCheck(check);
    if (!check->done)
        co_await qCoro(check.get(), &OwnClientCheck::finished, m_settings.buttonCheckLimit);
    // After a time-out done is still false and the answer is nothing, while the check keeps
    // running to its end on its own client.
    co_return check->done ? check->result : std::nullopt;
}

QCoro::Task<> AppUpdates::snooze(QString version)
{
    return service().snooze(std::move(version));
}

QCoro::Task<> AppUpdates::install(UpdateCheckResult result, std::function<void()> onVerified,
                                  std::function<void(qint64, qint64)> onProgress)
{
    WindowsUpdate::Callbacks callbacks;
    // An empty exitApp setting falls back to closeWindowsAndExit, the same choice quit makes.
    callbacks.exitApp = m_settings.exitApp ? m_settings.exitApp : WindowsUpdate::AsyncAction(&closeWindowsAndExit);
    // The VPN container is looked up only when the installer is about to launch. Without a lookup
    // function or a container, stopVpn returns at once.
    callbacks.beforeLaunch = [this] { return stopVpn(m_vpn ? m_vpn() : nullptr); };
    callbacks.onVerified = std::move(onVerified);
    callbacks.onProgress = std::move(onProgress);
    co_await m_installer.install(std::move(result), std::move(callbacks));
}

QCoro::Task<> AppUpdates::quit()
{
    // The application object outlives this: only the VPN container may be gone by now.
    QPointer<VpnCubit> vpn = m_vpn ? m_vpn() : nullptr;
    if (vpn && vpn->state().isActive())
        co_await vpn->disconnect(); // reports its own failures through the state
    co_await (m_settings.exitApp ? m_settings.exitApp() : closeWindowsAndExit());
}

QCoro::Task<> AppUpdates::closeWindowsAndExit()
{
    // destroy releases each native window rather than only hiding it, before the event loop is
    // told to end.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        window->destroy();
    QCoreApplication::exit(0);
    co_return;
}

#include "app_updates.moc"
