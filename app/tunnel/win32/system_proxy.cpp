/*
 * Points the current user's WinINet proxy settings at a local server and puts them back later,
 * through a backup key under HKEY_CURRENT_USER. Apply saves the four proxy values into the backup
 * only when the backup key is missing, so repeated Apply calls keep the user's first settings.
 * Restore writes each saved value back, or deletes a value that was not saved, then removes the
 * backup key. The existence of the backup key is the only record that settings are changed.
 */
#include "system_proxy.h"

#include <wininet.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

struct ProxyValue {
    const wchar_t *name;
};

// What the proxy settings consist of. The automatic-detection flag lives in a binary blob that
// WinINet rewrites from these, so it is left to WinINet.
constexpr std::array<ProxyValue, 4> kValues{{{L"ProxyEnable"}, {L"ProxyServer"}, {L"ProxyOverride"}, {L"AutoConfigURL"}}};

class Key {
public:
    // `create` chooses between creating a missing key and only opening an existing one; m_ok
    // records whether a handle was obtained.
    Key(const std::wstring &path, bool create)
    {
        if (create)
            m_ok = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                   &m_key, nullptr) == ERROR_SUCCESS;
        else
            m_ok = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &m_key) == ERROR_SUCCESS;
    }
    ~Key()
    {
        if (m_ok)
            RegCloseKey(m_key);
    }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    bool ok() const { return m_ok; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
    bool m_ok = false;
};

struct RawValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

RawValue Read(HKEY key, const std::wstring &name)
{
    RawValue value;
    DWORD size = 0;
    // A first query with no buffer reports the size. If the second query fails, for example
    // because the value grew in between, the value is reported as not present.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) != ERROR_SUCCESS)
        return RawValue{};
    value.data.resize(size);
    value.present = true;
    return value;
}

bool Write(HKEY key, const std::wstring &name, const RawValue &value)
{
    // The saved type goes back with the bytes, so a restore writes a value exactly as it was read.
    return RegSetValueExW(key, name.c_str(), 0, value.type, value.data.data(), DWORD(value.data.size()))
        == ERROR_SUCCESS;
}

bool Remove(HKEY key, const std::wstring &name)
{
    const LSTATUS status = RegDeleteValueW(key, name.c_str());
    // A value that was already missing counts as removed.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

RawValue Dword(DWORD number)
{
    RawValue value{true, REG_DWORD, std::vector<BYTE>(sizeof number)};
    std::memcpy(value.data.data(), &number, sizeof number);
    return value;
}

RawValue Text(const std::wstring &text)
{
    const BYTE *bytes = reinterpret_cast<const BYTE *>(text.c_str());
    // The size is in bytes and includes the terminating null, as REG_SZ expects.
    return RawValue{true, REG_SZ, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// Running programs read the new settings at once instead of at their next start.
void TellWinInet()
{
    InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
}

} // namespace

SystemProxy::SystemProxy(std::wstring settingsKey, std::wstring backupKey)
    : m_settingsKey(std::move(settingsKey)), m_backupKey(std::move(backupKey))
{
}

bool SystemProxy::HasBackup() const
{
    return Key(m_backupKey, false).ok();
}

bool SystemProxy::Apply(const std::wstring &server)
{
    const Key settings(m_settingsKey, true);
    if (!settings.ok())
        return false;
    // The backup is written once; later calls leave the first saved values in place.
    if (!HasBackup()) {
        const Key backup(m_backupKey, true);
        if (!backup.ok())
            return false;
        // A value the user did not have is simply missing from the backup, and removed on restore.
        for (const ProxyValue &entry : kValues) {
            const RawValue value = Read(settings.get(), entry.name);
            if (value.present && !Write(backup.get(), entry.name, value)) {
                // A partial backup is deleted so that Restore never applies an incomplete set.
                RegDeleteTreeW(HKEY_CURRENT_USER, m_backupKey.c_str());
                return false;
            }
        }
    }
    // The writes stop at the first failure, and ProxyEnable comes last, so the proxy is switched
    // on only after its server and bypass list are written.
    const bool written = Write(settings.get(), L"ProxyServer", Text(server))
        && Write(settings.get(), L"ProxyOverride", Text(L"localhost;127.*;[::1];<local>"))
        && Remove(settings.get(), L"AutoConfigURL") // a PAC file would take precedence over the proxy
        && Write(settings.get(), L"ProxyEnable", Dword(1));
    // WinINet is told even when a write failed, so running programs see whatever was changed.
    TellWinInet();
    return written;
}

bool SystemProxy::Restore()
{
    // Without a backup there is nothing to undo, and that counts as success.
    if (!HasBackup())
        return true;
    {
        const Key settings(m_settingsKey, true);
        const Key backup(m_backupKey, false);
        if (!settings.ok() || !backup.ok())
            return false;
        for (const ProxyValue &entry : kValues) {
            const RawValue saved = Read(backup.get(), entry.name);
            const bool restored = saved.present ? Write(settings.get(), entry.name, saved)
                                                : Remove(settings.get(), entry.name);
            if (!restored)
                return false; // the backup stays for the next attempt
        }
    }
    // The block above has closed both key handles by this point, before the backup tree is
    // deleted.
    TellWinInet();
    // Deletes the key with its values.
    return RegDeleteTreeW(HKEY_CURRENT_USER, m_backupKey.c_str()) == ERROR_SUCCESS;
}
