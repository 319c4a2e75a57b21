#pragma once

#include <windows.h>

// One instance per logon session: the "Local\" prefix keeps the mutex in the session namespace.
inline constexpr wchar_t kInstanceMutexName[] = L"Local\\TovraVPN.Production.Runner";
// Window property that marks the first instance's main window; a later start finds the window by
// this alone, not by class or title.
inline constexpr wchar_t kPrimaryWindowMarker[] = L"TovraVPN.Production.PrimaryWindow";

// How long a later start keeps looking for the marked window: the first instance marks its window
// only once it is fully created.
struct ActivationPolicy {
    int attempts = 30;
    DWORD intervalMs = 100;
};

struct ActivationResult {
    HWND window = nullptr; // the window brought forward, if one was found
    int attempts = 0;      // enumerations made
};

// The top-level window carrying the marker, or null.
HWND FindPrimaryWindow();

// Shows (restores when minimised) the marked window and brings it to the foreground. SW_SHOW also
// brings back a window hidden in the tray.
ActivationResult ActivatePrimaryWindow(const ActivationPolicy &policy = {});

bool MarkPrimaryWindow(HWND window);

struct InstanceClaim {
    HANDLE mutex = nullptr; // held for the whole life of the first instance; null otherwise
    int exitCode = 0;       // the process's exit code when it must not go on
    ActivationResult activation;

    bool primary() const { return mutex != nullptr; }
};

// Start-up gate: takes the instance mutex, or, when another instance holds it, brings that
// instance's window forward. A mutex that cannot be created is reported in a message box.
InstanceClaim ClaimSingleInstance(const ActivationPolicy &policy = {});
