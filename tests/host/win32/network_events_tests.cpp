// Tests of the Win32 network and power watch and of the sign-in Run entry, run under Wine: what
// a real machine's changes look like cannot be made here, but the window, the registrations and
// the resume broadcast can.
#include "network_events.h"
#include "run_at_logon.h"
#include "win32_check.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Dispatches this thread's messages until `done` or two seconds have passed.
bool PumpUntil(const std::function<bool()> &done)
{
    const ULONGLONG limit = GetTickCount64() + 2000;
    MSG message;
    while (!done() && GetTickCount64() < limit) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return done();
}

// Dispatches what is queued now, so that a message that should have no effect has had its chance.
void PumpQueued()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TestResumeBroadcast()
{
    int changed = 0;
    int resumed = 0;
    HWND window = nullptr;
    {
        NetworkEvents events([&] { ++changed; }, [&] { ++resumed; });
        CHECK(events.Registered());
        window = events.Window();
        CHECK(IsWindow(window));
        CHECK(!IsWindowVisible(window));

        // Going to sleep, and the resume that only comes with a user present, are not the resume.
        struct Case { WPARAM event; int resumedAfter; };
        const std::vector<Case> cases = {
            {PBT_APMSUSPEND, 0},
            {PBT_APMRESUMESUSPEND, 0},
            {PBT_APMPOWERSTATUSCHANGE, 0},
            {PBT_APMRESUMEAUTOMATIC, 1},
            {PBT_APMRESUMEAUTOMATIC, 2},
        };
        for (const Case &c : cases) {
            CHECK(PostMessageW(window, WM_POWERBROADCAST, c.event, 0));
            if (c.resumedAfter > resumed)
                CHECK(PumpUntil([&] { return resumed == c.resumedAfter; }));
            else
                PumpQueued();
            CHECK(resumed == c.resumedAfter);
        }
        // The system sends the broadcast rather than posting it; the answer is "handled".
        CHECK(SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0) == TRUE);
        CHECK(resumed == 3);
        CHECK(changed == 0);
    }
    // Gone with its owner: nothing reaches a callback afterwards.
    CHECK(!IsWindow(window));
    CHECK(!PostMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0));
    PumpQueued();
}

void TestTwoWatchesAtOnce()
{
    int first = 0;
    int second = 0;
    NetworkEvents a([] {}, [&] { ++first; });
    {
        NetworkEvents b([] {}, [&] { ++second; });
        CHECK(a.Registered() && b.Registered());
        CHECK(a.Window() != b.Window());
        PostMessageW(a.Window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
        PostMessageW(b.Window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
        CHECK(PumpUntil([&] { return first == 1 && second == 1; }));
    }
    // The window class outlives the second watch; the first still works, and a new one registers.
    PostMessageW(a.Window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    CHECK(PumpUntil([&] { return first == 2; }));
    NetworkEvents c([] {}, [] {});
    CHECK(c.Registered());
}

void TestDefaultRoutesRead()
{
    std::vector<std::string> routes;
    CHECK(ReadDefaultRoutes(routes));
    for (size_t i = 0; i < routes.size(); ++i) {
        CHECK(routes[i].rfind("ipv4 ", 0) == 0 || routes[i].rfind("ipv6 ", 0) == 0);
        CHECK(routes[i].find(" metric ") != std::string::npos);
        CHECK(i == 0 || routes[i - 1] <= routes[i]);
    }
    std::vector<std::string> again;
    CHECK(ReadDefaultRoutes(again));
    CHECK(again == routes);
}

std::wstring ReadRunValue(const wchar_t *key, const wchar_t *name)
{
    wchar_t value[1024] = L"";
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

void TestRunAtLogon()
{
    const wchar_t *key = L"Software\\Tovra VPN Tests\\Run";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tovra VPN Tests");
    const std::wstring program = L"C:\\Program Files\\Tovra VPN\\tovra_vpn_mobile.exe";
    RunAtLogon entry(L"Tovra VPN", key);
    RunAtLogon other(L"Someone else", key);
    CHECK(other.Set(L"C:\\Other\\other.exe"));

    CHECK(!entry.IsSet(program));
    CHECK(entry.Remove()); // nothing there is no failure
    CHECK(entry.Set(program));
    // Quoted: "C:\Program" is never what starts.
    CHECK(ReadRunValue(key, L"Tovra VPN") == L"\"C:\\Program Files\\Tovra VPN\\tovra_vpn_mobile.exe\"");
    CHECK(entry.IsSet(program));
    CHECK(!entry.IsSet(L"C:\\Elsewhere\\tovra_vpn_mobile.exe")); // a moved program is not started
    CHECK(!entry.Set(L"C:\\bad\" --evil"));
    CHECK(!entry.Set(L""));
    CHECK(entry.IsSet(program)); // a refused write leaves the entry as it was
    CHECK(entry.Remove());
    CHECK(!entry.IsSet(program));
    CHECK(ReadRunValue(key, L"Tovra VPN") == L"<none>");
    CHECK(ReadRunValue(key, L"Someone else") == L"\"C:\\Other\\other.exe\""); // others' entries stay
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tovra VPN Tests");
}

} // namespace

int wmain()
{
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"resume broadcast", TestResumeBroadcast},
        {"two watches at once", TestTwoWatchesAtOnce},
        {"default routes", TestDefaultRoutesRead},
        {"run at logon", TestRunAtLogon},
    };
    for (const auto &[name, run] : cases) {
        const int before = g_failures;
        run();
        std::printf("%s %s\n", g_failures == before ? "PASS" : "FAIL", name);
        std::fflush(stdout);
    }
    std::printf("%d failure(s)\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
