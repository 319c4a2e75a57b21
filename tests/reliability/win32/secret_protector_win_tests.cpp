// The Windows secret protection under Wine: DPAPI for the current user, bound to a per-profile key.
// Protect and unprotect round trip; damaged data and the data of another user's profile are
// refused; forgetting the key makes everything protected before unreadable. The exit code counts
// the failures.
//
// Wine's DPAPI does not tell users apart (a blob made in one Wine prefix opens in another), so
// "another user" is shown by what binds the data to a profile on any system: each user's profile
// has its own key. On Windows, DPAPI's own logon binding comes on top.

#include "secret_protector_win.h"
#include "win32_check.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

const std::wstring kKeyFile = L"secret.key";
const std::string kSecret = "eyJhbGciOi.token-\xd1\x82\xd0\xbe\xd0\xba\xd0\xb5\xd0\xbd.\xe2\x9c\x93";

bool Refused(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Win32Secrets::Error &) {
        return true;
    }
    return false;
}

std::wstring NewDirectory(const wchar_t *name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring path = std::wstring(base) + L"tovra-secrets-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path.c_str(), nullptr);
    Win32Secrets::ForgetKey(path, kKeyFile);
    return path;
}

void RoundTrip()
{
    std::printf("round trip\n");
    const std::wstring dir = NewDirectory(L"round-trip");
    const std::string key = Win32Secrets::LoadOrCreateKey(dir, kKeyFile);
    CHECK(key.size() == Win32Secrets::kKeySize);
    CHECK(Win32Secrets::LoadOrCreateKey(dir, kKeyFile) == key); // created once, then read
    const std::string sealed = Win32Secrets::Protect(kSecret, key);
    CHECK(!sealed.empty());
    CHECK(sealed.find(kSecret) == std::string::npos);
    CHECK(Win32Secrets::Unprotect(sealed, key) == kSecret);
    CHECK(Win32Secrets::Protect(kSecret, key) != sealed); // fresh every time
    CHECK(Refused([&] { Win32Secrets::Protect("", key); }));
    CHECK(Refused([&] { Win32Secrets::Unprotect("", key); }));
}

// Where the encrypted data begins in a DPAPI blob: after the version, provider, master key,
// flags, description, cipher, salt, HMAC key, hash and second HMAC key fields. From there on come
// the data and its signature.
size_t EncryptedDataOffset(const std::string &blob)
{
    size_t at = 4 + 16 + 4 + 16 + 4; // version, provider, master key version and id, flags
    const auto lengthAt = [&](size_t offset) {
        DWORD length = 0;
        if (offset + 4 <= blob.size())
            std::memcpy(&length, blob.data() + offset, 4);
        return size_t(length);
    };
    at += 4 + lengthAt(at); // description
    at += 4 + 4;            // cipher algorithm and key length
    at += 4 + lengthAt(at); // salt
    at += 4 + lengthAt(at); // HMAC key
    at += 4 + 4;            // hash algorithm and length
    at += 4 + lengthAt(at); // second HMAC key
    return at;
}

void DamagedDataIsRefused()
{
    std::printf("damaged data\n");
    const std::string key = Win32Secrets::LoadOrCreateKey(NewDirectory(L"damaged"), kKeyFile);
    const std::string sealed = Win32Secrets::Protect(kSecret, key);
    const size_t data = EncryptedDataOffset(sealed);
    CHECK(data + 4 + kSecret.size() < sealed.size());
    // Every byte of the encrypted data and of its signature counts.
    for (size_t at = data; at < sealed.size(); ++at) {
        std::string damaged = sealed;
        damaged[at] = char(damaged[at] ^ 0x5a);
        if (!Refused([&] { Win32Secrets::Unprotect(damaged, key); })) {
            std::printf("  a change at byte %zu of %zu went unnoticed\n", at, sealed.size());
            ++g_failures;
        }
    }
    CHECK(Refused([&] { Win32Secrets::Unprotect(sealed.substr(0, sealed.size() - 1), key); }));
    CHECK(Refused([&] { Win32Secrets::Unprotect("not protected at all", key); }));
}

void AnotherUsersDataIsRefused()
{
    std::printf("another user's profile\n");
    const std::string mine = Win32Secrets::LoadOrCreateKey(NewDirectory(L"mine"), kKeyFile);
    const std::string theirs = Win32Secrets::LoadOrCreateKey(NewDirectory(L"theirs"), kKeyFile);
    CHECK(mine != theirs);
    const std::string sealed = Win32Secrets::Protect(kSecret, theirs);
    CHECK(Refused([&] { Win32Secrets::Unprotect(sealed, mine); }));
}

void ForgottenKeyMakesOldDataUnreadable()
{
    std::printf("forgotten key\n");
    const std::wstring dir = NewDirectory(L"forget");
    const std::string before = Win32Secrets::LoadOrCreateKey(dir, kKeyFile);
    const std::string sealed = Win32Secrets::Protect(kSecret, before);
    Win32Secrets::ForgetKey(dir, kKeyFile);
    Win32Secrets::ForgetKey(dir, kKeyFile); // nothing left to forget: no error
    const std::string after = Win32Secrets::LoadOrCreateKey(dir, kKeyFile);
    CHECK(after != before);
    CHECK(Refused([&] { Win32Secrets::Unprotect(sealed, after); }));
    CHECK(Win32Secrets::Unprotect(Win32Secrets::Protect(kSecret, after), after) == kSecret);
}

void DamagedKeyFileIsRefused()
{
    std::printf("damaged key file\n");
    const std::wstring dir = NewDirectory(L"short-key");
    const std::wstring path = dir + L"\\" + kKeyFile;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, "short", 5, &written, nullptr);
    CloseHandle(file);
    CHECK(Refused([&] { Win32Secrets::LoadOrCreateKey(dir, kKeyFile); }));
}

} // namespace

int wmain()
{
    RoundTrip();
    DamagedDataIsRefused();
    AnotherUsersDataIsRefused();
    ForgottenKeyMakesOldDataUnreadable();
    DamagedKeyFileIsRefused();
    std::printf("%d failure(s)\n", g_failures);
    return g_failures;
}
