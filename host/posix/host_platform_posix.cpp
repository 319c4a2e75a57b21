/*
 * Maps the session socket's claim onto the host interface: Primary lets start-up continue,
 * Duplicate exits with 0 and Failed exits with 1 after a message box. Activation requests from
 * later starts are answered by the host window.
 */
#include "host_platform.h"

#include "host_window.h"
#include "posix/session_instance.h"
#include "posix/stage_directory.h"

#include <QCoreApplication>
#include <QMessageBox>

struct HostPlatform::Private
{
    SessionInstance instance;
};

HostPlatform::HostPlatform() : d(std::make_unique<Private>()) {}

HostPlatform::~HostPlatform() = default;

std::optional<int> HostPlatform::claimInstance()
{
    switch (d->instance.claim()) {
    case SessionInstance::Claim::Primary:
        return std::nullopt;
    case SessionInstance::Claim::Duplicate:
        return 0;
    case SessionInstance::Claim::Failed:
        break;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Tovra VPN"),
                          QStringLiteral("Tovra VPN could not start. Please try again."));
    return 1;
}

QStringList HostPlatform::entryArguments() const
{
    return QCoreApplication::arguments().mid(1);
}

bool HostPlatform::adoptWindow(HostWindow &window)
{
    // The window is captured by reference, so it must stay alive for as long as requests can be
    // served.
    d->instance.setActivationHandler([&window] { return window.bringForward(); });
    return true;
}

QString HostPlatform::createStageDirectory()
{
    // The global-scope qualifier calls the free function rather than recursing into this static
    // member of the same name.
    return ::createStageDirectory();
}
