/*
 * Lets one instance run per session: the process that creates the named mutex keeps it, while a
 * later start closes its handle and brings the first instance's window forward. That window is
 * found by the property MarkPrimaryWindow sets, and the search is retried per ActivationPolicy
 * because the window may not be marked yet.
 */
#include "single_instance.h"

namespace {

BOOL CALLBACK FindMarked(HWND window, LPARAM found)
{
    if (GetPropW(window, kPrimaryWindowMarker)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void ShowStartupError()
{
    MessageBoxW(nullptr, L"Tovra VPN could not start. Please try again.", L"Tovra VPN",
                MB_OK | MB_ICONERROR);
}

} // namespace

HWND FindPrimaryWindow()
{
    HWND found = nullptr;
    EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&found));
    return found;
}

ActivationResult ActivatePrimaryWindow(const ActivationPolicy &policy)
{
    ActivationResult result;
    while (result.attempts < policy.attempts) {
        ++result.attempts;
        if (HWND window = FindPrimaryWindow()) {
            ShowWindowAsync(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
            SetForegroundWindow(window);
            result.window = window;
            break;
        }
        // There is no sleep after the last attempt, so 30 attempts at 100 ms wait at most 29
        // intervals.
        if (result.attempts < policy.attempts)
            Sleep(policy.intervalMs);
    }
    return result;
}

bool MarkPrimaryWindow(HWND window)
{
    return SetPropW(window, kPrimaryWindowMarker, reinterpret_cast<HANDLE>(1)) != FALSE;
}

InstanceClaim ClaimSingleInstance(const ActivationPolicy &policy)
{
    InstanceClaim claim;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
    // This is read at once, before another call can overwrite it; ERROR_ALREADY_EXISTS means
    // another process had already created the mutex.
    const DWORD error = GetLastError();
    if (!mutex) {
        ShowStartupError();
        claim.exitCode = 1;
        return claim;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        claim.activation = ActivatePrimaryWindow(policy);
        CloseHandle(mutex);
        return claim;
    }
    claim.mutex = mutex;
    return claim;
}
