#pragma once

// The Windows half of SecretProtector in plain Win32, so that it builds with mingw-w64 and runs
// under Wine on its own. DPAPI protects for the current user; a random per-profile key, handed to
// DPAPI as its additional entropy, binds the data to this profile too, so replacing that key makes
// everything protected before unreadable.

#include <stdexcept>
#include <string>

namespace Win32Secrets {

class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

constexpr size_t kKeySize = 32;

// Throws Error on failure; Unprotect also for damaged data, data of another user or another key.
std::string Protect(const std::string &plain, const std::string &key);
std::string Unprotect(const std::string &blob, const std::string &key);

// The key in directory\fileName, created (random, kKeySize bytes) when there is none. Two first
// uses at once agree on one key.
std::string LoadOrCreateKey(const std::wstring &directory, const std::wstring &fileName);
// Deletes the key file; nothing to do when there is none.
void ForgetKey(const std::wstring &directory, const std::wstring &fileName);

} // namespace Win32Secrets
