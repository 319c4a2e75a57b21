/*
 * Keeps a REG_SZ value named m_name in the key m_runKey under HKEY_CURRENT_USER. IsSet compares
 * the stored text with CommandFor of a program path, Set writes that text, and Remove deletes the
 * value.
 */
#include "run_at_logon.h"

#include <windows.h>

#include <vector>

RunAtLogon::RunAtLogon(std::wstring name, std::wstring runKey) : m_name(std::move(name)), m_runKey(std::move(runKey))
{
}

bool RunAtLogon::IsSet(const std::wstring &programPath) const
{
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, m_runKey.c_str(), m_name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size)
        != ERROR_SUCCESS)
        return false;
    // The first call only measures, in bytes, including the terminator; one spare wchar_t keeps
    // the buffer terminated, e.g. 40 bytes gives 21 characters. If the value grows between the two
    // calls, the second fails and the answer is false.
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
    size = DWORD(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, m_runKey.c_str(), m_name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &size)
        != ERROR_SUCCESS)
        return false;
    // TRUE makes the comparison ignore case; the -1 lengths read both strings up to their
    // terminators.
    return CompareStringOrdinal(value.data(), -1, CommandFor(programPath).c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool RunAtLogon::Set(const std::wstring &programPath)
{
    // An empty path or one holding a double quote is refused before the registry is touched.
    if (programPath.empty() || programPath.find(L'"') != std::wstring::npos)
        return false;
    HKEY key = nullptr;
    // Creates the key when it is missing, opened only for setting values.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_runKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const std::wstring command = CommandFor(programPath);
    const LSTATUS written = RegSetValueExW(key, m_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                                          DWORD((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

bool RunAtLogon::Remove()
{
    const LSTATUS removed = RegDeleteKeyValueW(HKEY_CURRENT_USER, m_runKey.c_str(), m_name.c_str());
    // A value or key that is already gone counts as removed, so repeated calls succeed.
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}
