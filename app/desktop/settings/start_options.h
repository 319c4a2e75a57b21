#pragma once

#include "desktop/settings/system_start_entry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class PreferencesStore;

// The settings page's two start-up choices: connect when the app starts (a preference, off by
// default; StartupConnect acts on it) and start with the system (the system's own entry).
class StartOptions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")
    Q_PROPERTY(bool connectOnStart READ connectOnStart NOTIFY connectOnStartChanged)
    Q_PROPERTY(bool startWithSystem READ startWithSystem NOTIFY startWithSystemChanged)

public:
    static constexpr const char *kConnectOnStartKey = "vpn_connect_on_start";

    static bool connectOnStart(const PreferencesStore &preferences);

    StartOptions(PreferencesStore &preferences, SystemStartEntry entry = SystemStartEntry::forThisProgram(),
                 QObject *parent = nullptr);

    bool connectOnStart() const { return connectOnStart(m_preferences); }
    bool startWithSystem() const { return m_startWithSystem; }

    // Each is false when the choice could not be stored; the setting then stays as it was.
    Q_INVOKABLE bool setConnectOnStart(bool on);
    Q_INVOKABLE bool setStartWithSystem(bool on);

Q_SIGNALS:
    void connectOnStartChanged();
    void startWithSystemChanged();

private:
    PreferencesStore &m_preferences;
    SystemStartEntry m_entry;
    bool m_startWithSystem;
};
