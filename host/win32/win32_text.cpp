/*
 * Converts UTF-16 text to UTF-8 through one helper that sizes the output with a first
 * WideCharToMultiByte call and fills it with a second. The same helper converts each argument of
 * the process command line.
 */
#include "win32_text.h"

#include <windows.h>
#include <shellapi.h>

namespace {

std::string ToUtf8(const wchar_t *wide, int length)
{
    // An empty std::wstring gives length 0 and an empty result without calling Windows.
    if (!wide || length == 0)
        return {};
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail instead of becoming U+FFFD.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, utf8.data(), size, nullptr,
                            nullptr) != size)
        return {};
    // A length of -1 counts the terminator too.
    if (length < 0)
        utf8.pop_back();
    return utf8;
}

} // namespace

std::string ToUtf8(const wchar_t *wide)
{
    return ToUtf8(wide, -1);
}

std::string ToUtf8(const std::wstring &wide)
{
    return ToUtf8(wide.c_str(), static_cast<int>(wide.size()));
}

std::vector<std::string> CommandLineArguments()
{
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(ToUtf8(argv[i]));
    // CommandLineToArgvW allocates the whole array as one block, freed with LocalFree.
    LocalFree(argv);
    return arguments;
}
