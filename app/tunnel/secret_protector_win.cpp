/*
 * Keeps the key file and the DPAPI calls behind Win32Secrets. LoadOrCreateKey reads a
 * kKeySize-byte file, or writes a fresh random key under a temporary name and moves it into place
 * without replacing. Protect and Unprotect pass the key to CryptProtectData and CryptUnprotectData
 * as extra entropy, so data opens only with the same key. Failures throw Error, with the Windows
 * error code appended where there is one.
 */
#include "secret_protector_win.h"

#include <windows.h>
#include <bcrypt.h>
#include <dpapi.h>

#include <cstdio>
#include <vector>

namespace Win32Secrets {

namespace {

// The default argument reads GetLastError at the call. Callers that saved the code earlier pass it
// explicitly.
[[noreturn]] void Fail(const char *what, DWORD error = GetLastError())
{
    char text[160];
    std::snprintf(text, sizeof(text), "%s (error %lu)", what, static_cast<unsigned long>(error));
    throw Error(text);
}

DATA_BLOB BlobOf(const std::string &bytes)
{
    // The blob borrows the string's bytes; the cast only fits DATA_BLOB's non-const pointer, and
    // the blob must not outlive the string.
    return DATA_BLOB{DWORD(bytes.size()), reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data()))};
}

// DPAPI allocates its output with LocalAlloc, so the copy is followed by zeroing and LocalFree.
std::string TakeBlob(DATA_BLOB &blob)
{
    std::string bytes(reinterpret_cast<const char *>(blob.pbData), blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

std::wstring PathOf(const std::wstring &directory, const std::wstring &fileName)
{
    return directory + L"\\" + fileName;
}

// Empty when the file does not exist.
std::string ReadKey(const std::wstring &path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};
        Fail("cannot open the key file", error);
    }
    // One extra byte is requested, so a longer file reads kKeySize + 1 bytes and is refused as
    // damaged.
    std::string key(kKeySize + 1, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, key.data(), DWORD(key.size()), &read, nullptr);
    // Closed before any throw below, so no failure leaks the handle.
    CloseHandle(file);
    if (!ok)
        Fail("cannot read the key file");
    if (read != kKeySize)
        throw Error("the key file is damaged");
    key.resize(kKeySize);
    return key;
}

} // namespace

std::string Protect(const std::string &plain, const std::string &key)
{
    if (plain.empty())
        throw Error("nothing to protect");
    DATA_BLOB in = BlobOf(plain);
    DATA_BLOB entropy = BlobOf(key);
    DATA_BLOB out{};
    // CRYPTPROTECT_UI_FORBIDDEN makes the call fail instead of prompting. The key is bound in as
    // entropy.
    if (!CryptProtectData(&in, L"Tovra VPN", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        Fail("CryptProtectData failed");
    return TakeBlob(out);
}

std::string Unprotect(const std::string &blob, const std::string &key)
{
    if (blob.empty())
        throw Error("nothing to restore");
    DATA_BLOB in = BlobOf(blob);
    DATA_BLOB entropy = BlobOf(key);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw Error("the protected data is damaged, or belongs to another user or another key");
    std::string plain = TakeBlob(out);
    // Refused because Protect never seals empty input.
    if (plain.empty())
        throw Error("the protected data is empty");
    return plain;
}

std::string LoadOrCreateKey(const std::wstring &directory, const std::wstring &fileName)
{
    const std::wstring path = PathOf(directory, fileName);
    std::string key = ReadKey(path);
    if (!key.empty())
        return key;

    // The result is ignored: an existing directory is fine, and a real failure shows when the file
    // is created.
    CreateDirectoryW(directory.c_str(), nullptr);
    std::vector<unsigned char> fresh(kKeySize);
    // BCryptGenRandom returns an NTSTATUS; anything but 0 counts as failure.
    if (BCryptGenRandom(nullptr, fresh.data(), ULONG(fresh.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        throw Error("no random source");
    // Written under a temporary name and moved into place without replacing: a reader never sees
    // half a key, and of two first uses the second adopts the first one's key.
    wchar_t suffix[16];
    // Mixes process id and tick count. CREATE_NEW below fails rather than reuse an existing name.
    std::swprintf(suffix, 16, L".new-%08lx", static_cast<unsigned long>(GetCurrentProcessId() ^ GetTickCount()));
    const std::wstring temporary = path + suffix;
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail("cannot create the key file");
    DWORD written = 0;
    const BOOL ok = WriteFile(file, fresh.data(), DWORD(fresh.size()), &written, nullptr)
        && written == fresh.size() && FlushFileBuffers(file);
    CloseHandle(file);
    SecureZeroMemory(fresh.data(), fresh.size());
    if (!ok) {
        DeleteFileW(temporary.c_str());
        Fail("cannot write the key file");
    }
    // Without MOVEFILE_REPLACE_EXISTING, an existing key file makes the move fail. That error is
    // accepted, and the existing key is kept.
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            Fail("cannot store the key file", error);
    }
    // Read back whoever placed the file, so every concurrent caller returns the same stored key.
    key = ReadKey(path);
    if (key.empty())
        throw Error("the key file vanished");
    return key;
}

void ForgetKey(const std::wstring &directory, const std::wstring &fileName)
{
    const std::wstring path = PathOf(directory, fileName);
    // A missing file or directory counts as already forgotten.
    if (!DeleteFileW(path.c_str())) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            Fail("cannot delete the key file", error);
    }
}

} // namespace Win32Secrets
