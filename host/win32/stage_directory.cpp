/*
 * Makes an empty update stage directory named by a fresh GUID, with the header's security
 * descriptor set at creation, and returns its UTF-8 path or an empty string on failure.
 */
#include "stage_directory.h"

#include "win32_text.h"

#include <windows.h>
#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>

std::string CreateStageDirectory()
{
    std::wstring base;
    PWSTR programFiles = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &programFiles)) && programFiles)
        base = programFiles;
    // Freed whatever the result; CoTaskMemFree accepts null.
    CoTaskMemFree(programFiles);
    return CreateStageDirectoryIn(base);
}

std::string CreateStageDirectoryIn(const std::wstring &base)
{
    if (base.empty())
        return {};

    GUID guid;
    wchar_t guidText[39];
    // 39 characters fit the braced GUID text plus its terminator; StringFromGUID2 returns 0 if
    // they do not.
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, guidText, 39) == 0)
        return {};
    const std::wstring path = base + L"\\Tovra VPN Update-" + guidText;

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kStageSecurityDescriptor, SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return {};
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    // Fails when the path exists: a fresh GUID never names an existing directory, and one that
    // does exist must not be reused.
    const BOOL created = CreateDirectoryW(path.c_str(), &attributes);
    // The descriptor is only needed during CreateDirectoryW, so it is freed before the result is
    // checked.
    LocalFree(descriptor);
    if (!created)
        return {};
    return ToUtf8(path);
}
