#pragma once

#include <windows.h>

#include <optional>

// Win32 behaviours of the host's main window. The UI toolkit creates the window and scales it for
// the monitor's DPI; this adds what the toolkit does not: a title bar that follows the system's
// light or dark app theme, the executable's icon, and cloaking while the first frame is drawn.
class Win32Window
{
public:
    explicit Win32Window(HWND handle) : m_handle(handle) {}

    HWND Handle() const { return m_handle; }

    // Dark title bar exactly when apps use the dark theme; unchanged when the setting is unreadable.
    void ApplyTheme();
    // Big and small window icon from the executable's icon group.
    void SetIcon(int resourceId);
    // A cloaked window is shown and renders, but the desktop does not draw it.
    void SetCloaked(bool cloaked);

    // Sees every message of the window after the toolkit; re-applies the theme when Windows
    // switches between light and dark.
    void HandleMessage(UINT message);

private:
    HWND m_handle;
};

// The "AppsUseLightTheme" setting read as "apps use the dark theme"; empty when unreadable.
std::optional<bool> AppsUseDarkTheme();
