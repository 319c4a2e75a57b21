#pragma once

#include <string>

// The per-user entry that starts a program when its user signs in: a value under the user's
// Run key. The program's path is always written in quotes, so that a path with spaces cannot be
// read as a shorter program with arguments.
class RunAtLogon
{
public:
    static constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

    // `name` is the value's name; the key is under HKEY_CURRENT_USER (tests give their own).
    explicit RunAtLogon(std::wstring name, std::wstring runKey = kRunKey);

    // Whether the entry exists and starts `programPath`.
    bool IsSet(const std::wstring &programPath) const;
    // False for a path that cannot be quoted (it holds a quote) or when the key cannot be written.
    bool Set(const std::wstring &programPath);
    // True also when there was no entry.
    bool Remove();

    static std::wstring CommandFor(const std::wstring &programPath) { return L"\"" + programPath + L"\""; }

private:
    std::wstring m_name;
    std::wstring m_runKey;
};
