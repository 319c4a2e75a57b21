// Tests of the host's Win32 parts, run under Wine. The test process plays the first instance;
// second instances are copies of this program started with a role argument.
#include "single_instance.h"
#include "stage_directory.h"
#include "win32_check.h"
#include "system_proxy.h"
#include "win32_text.h"

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Measures the UTF-16 length first, then converts into a string of exactly that size. With
// MB_ERR_INVALID_CHARS, invalid UTF-8 makes the first call return 0, so the result is an empty
// string.
std::wstring FromUtf8(const std::string &utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

// Full path of this executable, used to start copies of it and to read its version resource.
std::wstring OwnPath()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Writes each byte as two lower-case hex digits; for example the UTF-8 bytes C3 BC give "c3bc". An
// empty argument becomes an empty string and so prints as an empty line.
std::string Hex(const std::string &bytes)
{
    std::string hex;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x", c);
        hex += digits;
    }
    return hex;
}

// exitCode starts at 0xFFFFFFFF, so a child that could not be started never looks like a child
// that ended with 0.
struct ChildResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::string output;
    DWORD elapsedMs = 0;
};

// Runs a copy of this program with the given argument text while pumping this thread's messages,
// so that a second instance can show and restore our windows.
ChildResult RunChild(const std::wstring &arguments)
{
    ChildResult result;
    // Both pipe ends are created inheritable, then the read end is made non-inheritable. Only the
    // write end then passes to the child as its stdout and stderr.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    // The program path is quoted because it may contain spaces. The argument text is passed as
    // given, so each test controls its own quoting.
    std::wstring commandLine = L"\"" + OwnPath() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const DWORD started = GetTickCount();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("  cannot start child (%lu)\n", GetLastError());
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return result;
    }
    // Once the parent's copy of the write end is closed, only the child holds one. ReadFile then
    // reaches end of data when the child exits.
    CloseHandle(writeEnd);
    for (;;) {
        // WAIT_OBJECT_0 means the child ended and WAIT_OBJECT_0 + 1 means messages arrived.
        // Messages are dispatched and the wait starts again; the loop stops on child exit, on 20 s
        // with no messages or on failure.
        const DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 20000, QS_ALLINPUT);
        if (wait != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    result.elapsedMs = GetTickCount() - started;
    // What the child posted just before it ended.
    for (int i = 0; i < 10; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // Ten rounds 10 ms apart, about 100 ms in all. Window changes the child asked for just
        // before exiting are then applied before the caller looks at the window.
        Sleep(10);
    }
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    char buffer[4096];
    DWORD read = 0;
    // Reads until the pipe reports no more data, which happens once the exited child's write end
    // is gone.
    while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        result.output.append(buffer, read);
    CloseHandle(readEnd);
    // The child's runtime writes text mode: CR LF line ends.
    std::erase(result.output, '\r');
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return result;
}

// The first call only reports the needed size; the second reads owner, group, DACL and label,
// which are then rendered as SDDL text. The placeholder strings make a failed read fail any
// comparison and still print readably.
std::wstring SecurityDescriptorOf(const std::wstring &path)
{
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION
        | DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityW(path.c_str(), wanted, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (!size || !GetFileSecurityW(path.c_str(), wanted, buffer.data(), size, &size))
        return L"<unreadable>";
    wchar_t *text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(buffer.data(), SDDL_REVISION_1, wanted, &text, nullptr))
        return L"<unconvertible>";
    std::wstring result = text;
    LocalFree(text);
    return result;
}

bool IsDirectory(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// ---- stage directories --------------------------------------------------------------------

bool RunningUnderWine()
{
    // Wine's ntdll exports wine_get_version and Windows' does not, so the export tells the two
    // apart.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Trustees of the allow entries in the DACL part of an SDDL text.
std::vector<std::wstring> AllowedTrustees(const std::wstring &sddl)
{
    // Looks only at the parenthesised ACEs after "D:" and before "S:". Each one beginning "A;"
    // contributes the text after its last ';', its trustee; for example "D:P(A;OICI;FA;;;SY)"
    // yields "SY".
    std::vector<std::wstring> trustees;
    const size_t dacl = sddl.find(L"D:");
    const size_t sacl = sddl.find(L"S:", dacl);
    for (size_t open = sddl.find(L'(', dacl); open < sacl && open != std::wstring::npos;
         open = sddl.find(L'(', open + 1)) {
        const size_t close = sddl.find(L')', open);
        const std::wstring ace = sddl.substr(open + 1, close - open - 1);
        if (ace.rfind(L"A;", 0) == 0)
            trustees.push_back(ace.substr(ace.rfind(L';') + 1));
    }
    return trustees;
}

std::wstring OwnerOf(const std::wstring &sddl)
{
    // The text between a leading "O:" and "G:", or empty when the text does not start with an
    // owner.
    return sddl.rfind(L"O:", 0) == 0 ? sddl.substr(2, sddl.find(L"G:") - 2) : std::wstring();
}

// The directory carries the protected descriptor. Wine keeps no access lists on files; it maps a
// descriptor onto unix permissions and reports one made from those, so there the check is what
// survives: access for the system and the owner only, nothing for everyone else.
void CheckStageSecurity(const std::wstring &path, const std::wstring &plainSibling)
{
    const std::wstring descriptor = SecurityDescriptorOf(path);
    // An exact match passes at once. On Windows anything else is a failure; under Wine only the
    // weaker per-trustee check follows.
    if (descriptor == kStageSecurityDescriptor)
        return;
    if (!RunningUnderWine()) {
        std::printf("  descriptor read back: %s\n", ToUtf8(descriptor).c_str());
        CHECK(descriptor == kStageSecurityDescriptor);
        return;
    }
    for (const std::wstring &trustee : AllowedTrustees(descriptor)) {
        if (trustee != L"SY" && trustee != OwnerOf(descriptor))
            std::printf("  unexpected access for %s in %s\n", ToUtf8(trustee).c_str(), ToUtf8(descriptor).c_str());
        CHECK(trustee == L"SY" || trustee == OwnerOf(descriptor));
    }
    // Control: without the descriptor everyone may read.
    const std::vector<std::wstring> plain = AllowedTrustees(SecurityDescriptorOf(plainSibling));
    // "WD" is Everyone in SDDL. Finding it on the plain sibling shows Wine reports a difference,
    // so its absence on the stage above carries meaning.
    CHECK(std::find(plain.begin(), plain.end(), L"WD") != plain.end());
}

// What the descriptor text means, as Windows parses it.
void TestStageDescriptorMeaning()
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Parses the expected descriptor text itself and checks every part of it against well-known
    // SIDs, apart from how any directory reports it.
    CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorW(kStageSecurityDescriptor, SDDL_REVISION_1, &descriptor, nullptr));
    if (!descriptor)
        return;
    // Builds the binary SID of a well-known account in a buffer of the largest SID size, for
    // EqualSid.
    const auto wellKnown = [](WELL_KNOWN_SID_TYPE type) {
        std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
        DWORD size = DWORD(sid.size());
        CreateWellKnownSid(type, nullptr, sid.data(), &size);
        return sid;
    };
    std::vector<BYTE> admins = wellKnown(WinBuiltinAdministratorsSid);
    std::vector<BYTE> system = wellKnown(WinLocalSystemSid);
    std::vector<BYTE> high = wellKnown(WinHighLabelSid);

    PSID owner = nullptr, group = nullptr;
    BOOL defaulted = FALSE, present = FALSE;
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    GetSecurityDescriptorGroup(descriptor, &group, &defaulted);
    CHECK(owner && EqualSid(owner, admins.data()));
    CHECK(group && EqualSid(group, admins.data()));

    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    CHECK(control & SE_DACL_PROTECTED);

    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    // Exactly two allow entries, SYSTEM first and then Administrators. Each grants full file
    // access and is inherited by files and subfolders.
    CHECK(present && dacl && dacl->AceCount == 2);
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE *ace = nullptr;
        GetAce(dacl, i, reinterpret_cast<void **>(&ace));
        CHECK(ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE);
        CHECK(ace->Header.AceFlags == (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE));
        CHECK(ace->Mask == FILE_ALL_ACCESS);
        CHECK(EqualSid(&ace->SidStart, (i == 0 ? system : admins).data()));
    }

    PACL sacl = nullptr;
    GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted);
    // Exactly one mandatory label: high integrity with no-write-up, inherited the same way.
    CHECK(present && sacl && sacl->AceCount == 1);
    if (sacl && sacl->AceCount == 1) {
        SYSTEM_MANDATORY_LABEL_ACE *label = nullptr;
        GetAce(sacl, 0, reinterpret_cast<void **>(&label));
        CHECK(label->Header.AceType == SYSTEM_MANDATORY_LABEL_ACE_TYPE);
        CHECK(label->Header.AceFlags == (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE));
        CHECK(label->Mask == SYSTEM_MANDATORY_LABEL_NO_WRITE_UP);
        CHECK(EqualSid(&label->SidStart, high.data()));
    }
    LocalFree(descriptor);
}

void CheckStageDirectory(const std::wstring &base, const std::string &utf8)
{
    const std::wstring path = FromUtf8(utf8);
    const std::wstring prefix = base + L"\\Tovra VPN Update-{";
    CHECK(path.compare(0, prefix.size(), prefix) == 0);
    // 37 is the 36 characters of a GUID (32 hex digits and 4 hyphens) plus the closing brace.
    CHECK(path.size() == prefix.size() + 37 && path.back() == L'}');
    for (wchar_t c : path.substr(prefix.size()))
        CHECK(!(c >= L'a' && c <= L'z'));
    CHECK(IsDirectory(path));
    const std::wstring plain = base + L"\\plain sibling";
    // The result is not checked, so a sibling left from an earlier check is reused. Created
    // without a descriptor, it shows the default inherited access to compare against.
    CreateDirectoryW(plain.c_str(), nullptr);
    CheckStageSecurity(path, plain);
}

void TestStageDirectories()
{
    PWSTR programFiles = nullptr;
    // The folder buffer is freed with CoTaskMemFree after being copied into base. If the lookup
    // fails, base is empty.
    SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &programFiles);
    const std::wstring base = programFiles ? programFiles : L"";
    CoTaskMemFree(programFiles);

    const std::string first = CreateStageDirectory();
    const std::string second = CreateStageDirectory();
    CHECK(!first.empty() && !second.empty());
    CHECK(first != second);
    CheckStageDirectory(base, first);
    CheckStageDirectory(base, second);

    // A localised Program Files folder: the path reaches the application unchanged as UTF-8.
    const std::wstring localised = base + L"\\Программын файлууд ü 日本";
    CreateDirectoryW(localised.c_str(), nullptr);
    // A base folder with Cyrillic, accented Latin and CJK characters. The returned UTF-8 must
    // convert back to a path under it.
    const std::string inLocalised = CreateStageDirectoryIn(localised);
    CHECK(!inLocalised.empty());
    CheckStageDirectory(localised, inLocalised);

    // An empty base, and a base whose parent does not exist, both give an empty string, which is
    // the failure value.
    CHECK(CreateStageDirectoryIn(L"").empty());
    CHECK(CreateStageDirectoryIn(base + L"\\no such folder\\deeper").empty());
}

// ---- text ---------------------------------------------------------------------------------

void TestToUtf8()
{
    // A null pointer and an empty string both give an empty result.
    CHECK(ToUtf8(static_cast<const wchar_t *>(nullptr)).empty());
    CHECK(ToUtf8(L"").empty());
    CHECK(ToUtf8(L"C:\\Program Files") == "C:\\Program Files");
    const std::wstring path = L"C:\\Program Files\\Товра ВПН\\données\\日本\\\U0001F30D";
    const std::string utf8 = ToUtf8(path);
    // The last character lies outside the Basic Multilingual Plane. It is a surrogate pair in the
    // wide string and must become one four-byte UTF-8 sequence.
    CHECK(utf8 == "C:\\Program Files\\\xD0\xA2\xD0\xBE\xD0\xB2\xD1\x80\xD0\xB0 \xD0\x92\xD0\x9F\xD0\x9D\\donn\xC3\xA9""es\\\xE6\x97\xA5\xE6\x9C\xAC\\\xF0\x9F\x8C\x8D");
    CHECK(FromUtf8(utf8) == path);
    // An unpaired surrogate, high or low, makes the whole conversion fail. The result is empty,
    // not partly converted, for both the pointer and the std::wstring overloads.
    const wchar_t loneHigh[] = {L'a', wchar_t(0xD800), L'b', 0};
    const wchar_t loneLow[] = {wchar_t(0xDC00), 0};
    CHECK(ToUtf8(loneHigh).empty());
    CHECK(ToUtf8(loneLow).empty());
    CHECK(ToUtf8(std::wstring(loneHigh)).empty());
}

void TestCommandLineArguments()
{
    std::wstring arguments = L"print-arguments first \"";
    // The command line carries a role, a plain word, a quoted lone high surrogate, a quoted
    // argument with a space, and a non-ASCII word.
    arguments += wchar_t(0xD83C); // high surrogate without its pair
    arguments += L"\" \"with space\" ü";
    const ChildResult child = RunChild(arguments);
    CHECK(child.exitCode == 0);
    // The argument holding the lone surrogate is expected to arrive empty, shown by the empty
    // line. The others arrive as their UTF-8 bytes.
    const std::string expected = Hex("print-arguments") + "\n" + Hex("first") + "\n" + "\n"
        + Hex("with space") + "\n" + Hex("\xC3\xBC") + "\n";
    if (child.output != expected)
        std::printf("  child printed:\n%s", child.output.c_str());
    CHECK(child.output == expected);
}

int PrintArguments()
{
    // One hex line per argument, so the parent compares exact bytes whatever the console's code
    // page.
    for (const std::string &argument : CommandLineArguments())
        std::printf("%s\n", Hex(argument).c_str());
    return 0;
}

// ---- single instance ----------------------------------------------------------------------

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

// A window with default behaviour and no WS_VISIBLE, so it starts hidden, as the application
// window is when it sits in the tray.
HWND CreateTestWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TovraHostTestWindow";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"Tovra VPN", WS_OVERLAPPEDWINDOW, 10, 10,
                           640, 410, nullptr, nullptr, windowClass.hInstance, nullptr);
}

// What a second-instance child reported; attempts stays -1 when its output could not be parsed.
struct SecondStart {
    DWORD exitCode;
    bool primary;
    bool found;
    int attempts;
    DWORD elapsedMs;
};

SecondStart StartSecondInstance()
{
    const ChildResult child = RunChild(L"second-instance");
    SecondStart start{child.exitCode, false, false, -1, child.elapsedMs};
    int primary = 0, found = 0;
    // Expects the single line RunSecondInstance prints. Anything else is printed for diagnosis and
    // leaves primary and found false.
    if (std::sscanf(child.output.c_str(), "primary=%d found=%d attempts=%d", &primary, &found, &start.attempts) == 3) {
        start.primary = primary;
        start.found = found;
    } else {
        std::printf("  second instance printed: %s\n", child.output.c_str());
    }
    return start;
}

// Child side: claims the instance and prints whether it became primary, whether a marked window
// was found and how many lookups it made. It then exits with the claim's exit code.
int RunSecondInstance()
{
    const InstanceClaim claim = ClaimSingleInstance();
    std::printf("primary=%d found=%d attempts=%d\n", claim.primary() ? 1 : 0,
                claim.activation.window ? 1 : 0, claim.activation.attempts);
    // Flushed so the line reaches the pipe before the process ends.
    std::fflush(stdout);
    if (claim.mutex)
        CloseHandle(claim.mutex);
    return claim.exitCode;
}

void TestSingleInstance()
{
    // The test process takes the claim, so every child started afterwards meets it as the first
    // instance.
    const InstanceClaim first = ClaimSingleInstance();
    CHECK(first.primary());
    HWND window = CreateTestWindow();
    CHECK(window != nullptr);
    // The marker is what FindPrimaryWindow looks for, and second instances locate this window
    // through it.
    CHECK(MarkPrimaryWindow(window));
    CHECK(FindPrimaryWindow() == window);

    // Hidden in the tray: the second start shows it and ends with 0.
    CHECK(!IsWindowVisible(window));
    SecondStart second = StartSecondInstance();
    // attempts == 1: the window was found on the first lookup.
    CHECK(second.exitCode == 0 && !second.primary && second.found && second.attempts == 1);
    CHECK(IsWindowVisible(window));
    CHECK(!IsIconic(window));

    // Minimised: restored.
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    CHECK(IsIconic(window));
    second = StartSecondInstance();
    CHECK(second.exitCode == 0 && second.found);
    CHECK(!IsIconic(window));
    CHECK(IsWindowVisible(window));

    // Still starting (no marker yet): 30 tries, 100 ms apart, then a silent 0.
    RemovePropW(window, kPrimaryWindowMarker);
    second = StartSecondInstance();
    CHECK(second.exitCode == 0 && !second.primary && !second.found && second.attempts == 30);
    // 30 tries 100 ms apart leave 29 gaps, about 2.9 s, so at least 2.8 s must pass before the
    // silent exit.
    CHECK(second.elapsedMs >= 2800);

    // Once the first instance is gone, the next start is the first instance.
    DestroyWindow(window);
    // Destroying the window and closing the mutex end the first claim. The next child becomes
    // primary and makes no lookups.
    CloseHandle(first.mutex);
    second = StartSecondInstance();
    CHECK(second.exitCode == 0 && second.primary && second.attempts == 0);
}

// ---- version resource ---------------------------------------------------------------------

// Registry values of the test's own stand-in for the Internet Settings key.
struct Value {
    bool present = false;
    DWORD number = 0;
    std::wstring text;
};

// Reads one value under HKEY_CURRENT_USER; present stays false when it is missing. A DWORD goes
// into number and any other type is kept as text from a 512-character buffer.
Value ReadValue(const wchar_t *key, const wchar_t *name)
{
    Value value;
    DWORD type = 0;
    wchar_t buffer[512]{};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS)
        return value;
    value.present = true;
    if (type == REG_DWORD)
        value.number = *reinterpret_cast<DWORD *>(buffer);
    else
        value.text = buffer;
    return value;
}

void TestSystemProxy()
{
    const wchar_t *settings = L"Software\\Tovra VPN Tests\\Internet Settings";
    const wchar_t *backup = L"Software\\Tovra VPN Tests\\Proxy backup";
    // Deletes the whole test tree first, so a backup left by an earlier run cannot make HasBackup
    // true.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tovra VPN Tests");
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, settings, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    // The user's own settings before any apply: proxy off, a server and a PAC URL, and no
    // ProxyOverride.
    const DWORD off = 0;
    const std::wstring corporate = L"proxy.corp.example:8080";
    const std::wstring pac = L"http://wpad.corp.example/proxy.pac";
    RegSetValueExW(key, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&off), sizeof off);
    RegSetValueExW(key, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE *>(corporate.c_str()),
                   DWORD((corporate.size() + 1) * sizeof(wchar_t)));
    RegSetValueExW(key, L"AutoConfigURL", 0, REG_SZ, reinterpret_cast<const BYTE *>(pac.c_str()),
                   DWORD((pac.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    const auto userValuesAreBack = [&] {
        CHECK(ReadValue(settings, L"ProxyEnable").present && ReadValue(settings, L"ProxyEnable").number == 0);
        CHECK(ReadValue(settings, L"ProxyServer").text == corporate);
        CHECK(ReadValue(settings, L"AutoConfigURL").text == pac);
        CHECK(!ReadValue(settings, L"ProxyOverride").present); // the user had none
    };

    {
        // First cycle: Apply turns the proxy on with the given server and a bypass list holding
        // <local>. It removes AutoConfigURL and keeps a backup, which Restore writes back and then
        // removes.
        SystemProxy proxy(settings, backup);
        CHECK(!proxy.HasBackup());
        CHECK(proxy.Apply(L"127.0.0.1:10809"));
        CHECK(ReadValue(settings, L"ProxyEnable").number == 1);
        CHECK(ReadValue(settings, L"ProxyServer").text == L"127.0.0.1:10809");
        CHECK(ReadValue(settings, L"ProxyOverride").text.find(L"<local>") != std::wstring::npos);
        CHECK(!ReadValue(settings, L"AutoConfigURL").present);
        CHECK(proxy.HasBackup());
        CHECK(proxy.Restore());
        CHECK(!proxy.HasBackup());
        userValuesAreBack();
        CHECK(proxy.Restore()); // nothing to restore is no failure, and changes nothing
        userValuesAreBack();
    }

    // A client that dies while applied, starts again and applies again: the backup keeps the
    // user's values, not ours; the next start finds it and puts them back.
    {
        SystemProxy crashed(settings, backup);
        // The object goes out of scope without Restore, standing in for a client that died; the
        // backup stays in the registry.
        CHECK(crashed.Apply(L"127.0.0.1:10809"));
    }
    {
        SystemProxy again(settings, backup);
        CHECK(again.HasBackup());
        // Applying again while a backup exists must not replace it with the values currently
        // applied.
        CHECK(again.Apply(L"127.0.0.1:20809"));
        CHECK(ReadValue(settings, L"ProxyServer").text == L"127.0.0.1:20809");
    }
    {
        SystemProxy nextStart(settings, backup);
        CHECK(nextStart.HasBackup());
        CHECK(nextStart.Restore());
        userValuesAreBack();
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tovra VPN Tests");
}

void TestVersionResource()
{
    const std::wstring path = OwnPath();
    DWORD handle = 0;
    // The size is 0 when the executable has no version resource, which leaves data empty and fails
    // the check.
    std::vector<BYTE> data(GetFileVersionInfoSizeW(path.c_str(), &handle));
    CHECK(!data.empty() && GetFileVersionInfoW(path.c_str(), 0, DWORD(data.size()), data.data()));
    const auto text = [&](const wchar_t *name) {
        wchar_t *value = nullptr;
        UINT length = 0;
        // Reads a named string from the string table under the block named in the key, converted
        // to UTF-8. It returns empty when the name is missing.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void **>(&value), &length))
            return std::string();
        return ToUtf8(value);
    };
    CHECK(text(L"ProductVersion") == TOVRA_EXPECTED_VERSION);
    CHECK(text(L"FileVersion") == TOVRA_EXPECTED_VERSION);
    CHECK(text(L"ProductName") == "Tovra VPN");
    CHECK(text(L"InternalName") == "tovra_vpn_mobile");
    CHECK(text(L"OriginalFilename") == "tovra_vpn_mobile.exe");

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed);
    if (fixed) {
        char numbers[64];
        // The four 16-bit halves of the fixed product version, formatted "a.b.c+d". For example MS
        // 0x00010002 and LS 0x00030004 give "1.2.3+4".
        std::snprintf(numbers, sizeof(numbers), "%lu.%lu.%lu+%lu", HIWORD(fixed->dwProductVersionMS),
                      LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                      LOWORD(fixed->dwProductVersionLS));
        CHECK(std::string(numbers) == TOVRA_EXPECTED_VERSION);
        CHECK(fixed->dwFileVersionMS == fixed->dwProductVersionMS
              && fixed->dwFileVersionLS == fixed->dwProductVersionLS);
    }
#if TOVRA_HAVE_ICON
    CHECK(FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr);
#endif
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // The first argument picks a role. The two child roles run alone and return; with no role,
    // every test case runs.
    const std::wstring role = argc > 1 ? argv[1] : L"";
    if (role == L"print-arguments")
        return PrintArguments();
    if (role == L"second-instance")
        return RunSecondInstance();

    // A single-threaded apartment for the test thread, released after the last case.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"stage descriptor", TestStageDescriptorMeaning},
        {"stage directories", TestStageDirectories},
        {"ToUtf8", TestToUtf8},
        {"CommandLineArguments", TestCommandLineArguments},
        {"single instance", TestSingleInstance},
        {"version resource", TestVersionResource},
        {"system proxy", TestSystemProxy},
    };
    // g_failures is a running count. Comparing it with its value before each case gives a PASS or
    // FAIL line per case, and any failure makes the exit code 1.
    for (const auto &[name, run] : cases) {
        const int before = g_failures;
        run();
        std::printf("%s %s\n", g_failures == before ? "PASS" : "FAIL", name);
        std::fflush(stdout);
    }
    CoUninitialize();
    std::printf("%d failure(s)\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
