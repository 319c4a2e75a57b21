#pragma once

#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Tells its owner when the machine's IP interfaces or default routes change, and when the machine
// resumes from sleep. Both calls come on the thread that made it, from that thread's message loop:
// a hidden top-level window receives the power broadcasts (a message-only window gets none), and
// the system's change notifications, which arrive on pool threads, are posted to it.
class NetworkEvents
{
public:
    NetworkEvents(std::function<void()> changed, std::function<void()> resumed);
    ~NetworkEvents();
    NetworkEvents(const NetworkEvents &) = delete;
    NetworkEvents &operator=(const NetworkEvents &) = delete;

    // The window and both change notifications are in place.
    bool Registered() const { return m_window && m_watchingInterfaces && m_watchingRoutes; }
    HWND Window() const { return m_window; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnInterfaceChange(PVOID context, PMIB_IPINTERFACE_ROW row, MIB_NOTIFICATION_TYPE type);
    static void CALLBACK OnRouteChange(PVOID context, PMIB_IPFORWARD_ROW2 row, MIB_NOTIFICATION_TYPE type);

    std::function<void()> m_changed;
    std::function<void()> m_resumed;
    HWND m_window = nullptr;
    // A registration may hand back no handle (Wine does): whether it took is kept apart.
    HANDLE m_interfaces = nullptr;
    HANDLE m_routes = nullptr;
    bool m_watchingInterfaces = false;
    bool m_watchingRoutes = false;
};

// The machine's usable default routes, one line each ("ipv4 via 192.168.1.1 if 12 metric 25"),
// sorted; false when the table cannot be read.
bool ReadDefaultRoutes(std::vector<std::string> &routes);
