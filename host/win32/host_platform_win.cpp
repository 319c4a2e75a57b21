// The Windows side of the host: the Qt program on top of the plain Win32 pieces in this folder.
#include "host_platform.h"

#include "debug_console.h"
#include "host_window.h"
#include "single_instance.h"
#include "stage_directory.h"
#include "win32_text.h"
#include "win32_window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QQuickWindow>

#include <objbase.h>

namespace {

constexpr int kIconResource = 101;

// Lets the Win32 side see the main window's messages after Qt, and keeps Qt's idea of the
// window's visibility right when a later start shows it from outside.
class MainWindowFilter : public QAbstractNativeEventFilter
{
public:
    MainWindowFilter(HostWindow &window, HWND handle) : m_window(window), m_native(handle) {}

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->hwnd != m_native.Handle())
            return false;
        m_native.HandleMessage(msg->message);
        // ShowWindow from another process (lParam 0) while Qt believes the window hidden.
        if (msg->message == WM_SHOWWINDOW && msg->wParam && msg->lParam == 0) {
            QQuickWindow *window = m_window.window();
            if (window && !window->isVisible())
                QMetaObject::invokeMethod(&m_window, [this] { m_window.bringForward(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    HostWindow &m_window;
    Win32Window m_native;
};

} // namespace

struct HostPlatform::Private
{
    InstanceClaim claim;
    bool comInitialised = false;
    std::unique_ptr<MainWindowFilter> filter;
};

HostPlatform::HostPlatform() : d(std::make_unique<Private>()) {}

HostPlatform::~HostPlatform()
{
    if (d->filter)
        QCoreApplication::instance()->removeNativeEventFilter(d->filter.get());
    if (d->comInitialised)
        CoUninitialize();
    if (d->claim.mutex)
        CloseHandle(d->claim.mutex);
}

std::optional<int> HostPlatform::claimInstance()
{
    d->claim = ClaimSingleInstance();
    if (!d->claim.primary())
        return d->claim.exitCode;
    AttachOutputConsole();
    d->comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    return std::nullopt;
}

QStringList HostPlatform::entryArguments() const
{
    QStringList arguments;
    for (const std::string &argument : CommandLineArguments())
        arguments << QString::fromStdString(argument);
    return arguments;
}

bool HostPlatform::adoptWindow(HostWindow &window)
{
    const HWND handle = reinterpret_cast<HWND>(window.window()->winId());
    Win32Window native(handle);
    native.ApplyTheme();
    native.SetIcon(kIconResource);
    // Marked only once the window is complete; a later start keeps looking until then.
    if (!MarkPrimaryWindow(handle))
        return false;
    d->filter = std::make_unique<MainWindowFilter>(window, handle);
    QCoreApplication::instance()->installNativeEventFilter(d->filter.get());
    return true;
}

QString HostPlatform::createStageDirectory()
{
    return QString::fromStdString(CreateStageDirectory());
}
