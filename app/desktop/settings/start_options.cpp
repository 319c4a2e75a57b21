/*
 * Keeps connect-on-start as a preference and start-with-system as the system's start entry. A
 * cached copy of the entry's state is read back from the system after each change.
 */
#include "desktop/settings/start_options.h"

#include "core/preferences_store.h"

bool StartOptions::connectOnStart(const PreferencesStore &preferences)
{
    return preferences.getBool(QString::fromLatin1(kConnectOnStartKey)).value_or(false);
}

StartOptions::StartOptions(PreferencesStore &preferences, SystemStartEntry entry, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_entry(std::move(entry)), m_startWithSystem(m_entry.isSet())
{
}

bool StartOptions::setConnectOnStart(bool on)
{
    // Asking for the current value succeeds without a write or a signal.
    if (on == connectOnStart())
        return true;
    if (!m_preferences.write(QString::fromLatin1(kConnectOnStartKey), on))
        return false;
    Q_EMIT connectOnStartChanged();
    return true;
}

bool StartOptions::setStartWithSystem(bool on)
{
    const bool done = on ? m_entry.set() : m_entry.remove();
    // Read back rather than assumed: what the system holds is the setting.
    const bool now = m_entry.isSet();
    if (now != m_startWithSystem) {
        m_startWithSystem = now;
        Q_EMIT startWithSystemChanged();
    }
    // True only when the call worked and the entry now matches; a removal that reports success but
    // leaves the entry set returns false.
    return done && now == on;
}
