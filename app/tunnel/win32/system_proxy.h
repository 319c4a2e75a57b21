#pragma once

#include <windows.h>

#include <string>

// The per-user system proxy that WinINet (and so most programs) follows: the values ProxyEnable,
// ProxyServer, ProxyOverride and AutoConfigURL under the user's Internet Settings key. While the
// tunnel runs in proxy mode they point at the tunnel's local HTTP inbound; the user's own values are
// kept in a backup key first, and put back on disconnect or, after a crash, at the next start.
class SystemProxy {
public:
    static constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    static constexpr wchar_t kBackupKey[] = L"Software\\Tovra VPN\\System proxy backup";

    // Keys under HKEY_CURRENT_USER; tests give their own.
    explicit SystemProxy(std::wstring settingsKey = kSettingsKey, std::wstring backupKey = kBackupKey);

    // Points the system proxy at `server` ("127.0.0.1:PORT"; loopback and local names bypass it).
    // Keeps the user's values first, unless a backup is already there: that one holds the user's
    // values from before an earlier Apply (a crash in between), and ours must not replace it.
    bool Apply(const std::wstring &server);
    // Puts the user's values back (a value the user did not have is removed) and drops the backup.
    // True when there was nothing to restore.
    bool Restore();
    // Whether a backup is waiting: our settings are applied, or were when the client last ended.
    bool HasBackup() const;

private:
    std::wstring m_settingsKey;
    std::wstring m_backupKey;
};
