/*
 * Adds Windows behaviour to a wrapped window handle through DWM attributes and window messages.
 * ApplyTheme maps the per-user app theme setting to the dark title bar, and HandleMessage reruns
 * it on colorization changes.
 */
#include "win32_window.h"

#include <dwmapi.h>

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers lack the name.
constexpr DWORD kImmersiveDarkMode = 20;
constexpr DWORD kCloak = 13; // DWMWA_CLOAK
} // namespace

std::optional<bool> AppsUseDarkTheme()
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The setting stores light mode, so a stored 0 gives true (dark) and 1 gives false.
    return light == 0;
}

void Win32Window::ApplyTheme()
{
    const std::optional<bool> dark = AppsUseDarkTheme();
    // An unreadable setting leaves the title bar as it was rather than forcing light.
    if (!dark)
        return;
    const BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(m_handle, kImmersiveDarkMode, &value, sizeof(value));
}

void Win32Window::SetIcon(int resourceId)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    // LR_SHARED makes the system own the loaded icons, so they are never destroyed here; their
    // sizes come from the current system metrics.
    const auto load = [&](int metricX, int metricY) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                             GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                             LR_DEFAULTCOLOR | LR_SHARED));
    };
    if (HICON big = load(SM_CXICON, SM_CYICON))
        SendMessageW(m_handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON smallIcon = load(SM_CXSMICON, SM_CYSMICON))
        SendMessageW(m_handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

void Win32Window::SetCloaked(bool cloaked)
{
    const BOOL value = cloaked ? TRUE : FALSE;
    DwmSetWindowAttribute(m_handle, kCloak, &value, sizeof(value));
}

void Win32Window::HandleMessage(UINT message)
{
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED)
        ApplyTheme();
}
