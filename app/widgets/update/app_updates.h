#pragma once

#include "api_client.h"
#include "update_service.h"
#include "windows_update.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ApiService;
class PreferencesStore;
class VpnCubit;

// How the application updates itself, as the root sets it up; tests shorten the limits and keep
// the process alive.
struct AppUpdateSettings
{
    WindowsUpdateLimits download;
    // The whole check the settings button runs, from start to answer.
    std::chrono::milliseconds buttonCheckLimit{15'000};
    // Ends the application once the installer runs; empty: close every window and exit with 0.
    WindowsUpdate::AsyncAction exitApp;
    // How this platform's installer is named and started.
    InstallerProfile installer = InstallerProfile::current();
};

// The update machinery behind the prompts: the version check at start (over the application's
// API client) and on request (over a client of its own), the one-day put-off, and the installer
// update, which stops the VPN before the installer starts.
class AppUpdates : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")

public:
    AppUpdates(ApiService &api, PreferencesStore &preferences, QString packageVersion,
               std::function<VpnCubit *()> vpn, AppUpdateSettings settings = {},
               QObject *parent = nullptr);
    ~AppUpdates() override;

    // Created on first use.
    UpdateService &service();
    WindowsUpdate &installer() { return m_installer; }

    // The check at start. Never fails.
    QCoro::Task<std::optional<UpdateCheckResult>> check();
    // The check of the settings button: its own API client without a token, within the button's
    // limit. Never fails; a time-out yields nothing.
    QCoro::Task<std::optional<UpdateCheckResult>> checkOnRequest();
    QCoro::Task<> snooze(QString version);
    // The installer update; fails with the cause. Disconnects the VPN only once the installer is
    // verified, and refuses to start it while the VPN still runs.
    QCoro::Task<> install(UpdateCheckResult result, std::function<void()> onVerified,
                          std::function<void(qint64, qint64)> onProgress);

    // The way out of a required update that cannot be done: stops the VPN, then ends the
    // application as an installed update would.
    Q_INVOKABLE void requestQuit() { quit(); }
    QCoro::Task<> quit();

    // Closes every window for good and ends the event loop with exit code 0.
    static QCoro::Task<> closeWindowsAndExit();

private:
    ApiService &m_api;
    PreferencesStore &m_preferences;
    QString m_packageVersion;
    std::function<VpnCubit *()> m_vpn;
    AppUpdateSettings m_settings;
    std::unique_ptr<UpdateService> m_service;
    WindowsUpdate m_installer;
};
