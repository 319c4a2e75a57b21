/*
 * Watches for IP interface and default route changes and for resume from sleep, and turns each
 * into a call on the thread that owns the hidden window. Pool-thread notification callbacks only
 * post a private message to that window, and WindowProc dispatches it and power broadcasts to the
 * object, reached through the window's user data. ReadDefaultRoutes is separate and gives a sorted
 * text snapshot of the usable default routes, so that two snapshots can be compared.
 */
#include "network_events.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr wchar_t kWindowClass[] = L"TovraNetworkEvents";
constexpr UINT kChangedMessage = WM_APP + 17;

bool RegisterWindowClass(WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // An existing class counts as registered, so a second instance in the same process can still
    // make its window.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::string AddressText(const SOCKADDR_INET &address)
{
    char text[INET6_ADDRSTRLEN] = "";
    // Any other family leaves the text empty.
    if (address.si_family == AF_INET)
        inet_ntop(AF_INET, &address.Ipv4.sin_addr, text, sizeof(text));
    else if (address.si_family == AF_INET6)
        inet_ntop(AF_INET6, &address.Ipv6.sin6_addr, text, sizeof(text));
    return text;
}

bool IsUnspecified(const SOCKADDR_INET &address)
{
    if (address.si_family == AF_INET)
        return address.Ipv4.sin_addr.s_addr == 0;
    if (address.si_family == AF_INET6)
        return IN6_IS_ADDR_UNSPECIFIED(&address.Ipv6.sin6_addr);
    // An unknown family counts as unspecified, so no "via" part is written for it.
    return true;
}

// A route over an interface that is not up (cable out, Wi-Fi gone) takes nothing anywhere.
bool InterfaceIsUp(NET_IFINDEX index)
{
    MIB_IF_ROW2 row{};
    row.InterfaceIndex = index;
    return GetIfEntry2(&row) == NO_ERROR && row.OperStatus == IfOperStatusUp;
}

} // namespace

NetworkEvents::NetworkEvents(std::function<void()> changed, std::function<void()> resumed)
    : m_changed(std::move(changed)), m_resumed(std::move(resumed))
{
    if (!RegisterWindowClass(&NetworkEvents::WindowProc))
        return;
    // Top-level but never shown: WM_POWERBROADCAST goes to top-level windows only.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
    if (!m_window)
        return;
    // The window handle is the callback context, and FALSE asks for no initial notification; a
    // failed registration only leaves Registered() false.
    m_watchingInterfaces = NotifyIpInterfaceChange(AF_UNSPEC, &NetworkEvents::OnInterfaceChange, m_window, FALSE,
                                                   &m_interfaces) == NO_ERROR;
    m_watchingRoutes = NotifyRouteChange2(AF_UNSPEC, &NetworkEvents::OnRouteChange, m_window, FALSE, &m_routes)
        == NO_ERROR;
}

NetworkEvents::~NetworkEvents()
{
    // Waits for callbacks in flight; after it none posts to the window any more.
    if (m_watchingRoutes && m_routes)
        CancelMibChangeNotify2(m_routes);
    if (m_watchingInterfaces && m_interfaces)
        CancelMibChangeNotify2(m_interfaces);
    if (m_window)
        DestroyWindow(m_window);
}

void CALLBACK NetworkEvents::OnInterfaceChange(PVOID context, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE)
{
    PostMessageW(static_cast<HWND>(context), kChangedMessage, 0, 0);
}

void CALLBACK NetworkEvents::OnRouteChange(PVOID context, PMIB_IPFORWARD_ROW2 row, MIB_NOTIFICATION_TYPE)
{
    // Only default routes (prefix length 0) or a notification without a row cause a post, so the
    // many other route changes do not.
    if (!row || row->DestinationPrefix.PrefixLength == 0)
        PostMessageW(static_cast<HWND>(context), kChangedMessage, 0, 0);
}

LRESULT CALLBACK NetworkEvents::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages sent before WM_NCCREATE find no pointer yet and fall through to DefWindowProcW.
    auto *self = reinterpret_cast<NetworkEvents *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == kChangedMessage) {
        self->m_changed();
        return 0;
    }
    // Windows also sends PBT_APMRESUMESUSPEND when a user is present; the automatic one always
    // comes, so reacting to it alone makes one resume one call.
    if (self && message == WM_POWERBROADCAST && wParam == PBT_APMRESUMEAUTOMATIC) {
        self->m_resumed();
        return TRUE;
    }
    // The pointer is cleared as the window goes, so no later message reaches the destroyed object.
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

bool ReadDefaultRoutes(std::vector<std::string> &routes)
{
    routes.clear();
    PMIB_IPFORWARD_TABLE2 table = nullptr;
    if (GetIpForwardTable2(AF_UNSPEC, &table) != NO_ERROR)
        return false;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IPFORWARD_ROW2 &row = table->Table[i];
        // Routes over interfaces that are not up are left out, so losing a link changes the
        // snapshot even if its route stays in the table.
        if (row.DestinationPrefix.PrefixLength != 0 || !InterfaceIsUp(row.InterfaceIndex))
            continue;
        const bool v6 = row.DestinationPrefix.Prefix.si_family == AF_INET6;
        std::string line = v6 ? "ipv6" : "ipv4";
        // On-link routes have no gateway and read, for example, "ipv4 if 12 metric 25".
        if (!IsUnspecified(row.NextHop))
            line += " via " + AddressText(row.NextHop);
        char rest[64];
        std::snprintf(rest, sizeof(rest), " if %lu metric %lu", static_cast<unsigned long>(row.InterfaceIndex),
                      static_cast<unsigned long>(row.Metric));
        routes.push_back(line + rest);
    }
    FreeMibTable(table);
    // Sorting makes the result independent of the table's order, so equal route sets compare
    // equal.
    std::sort(routes.begin(), routes.end());
    return true;
}
