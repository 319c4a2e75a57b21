// Interface and route notifications and the resume broadcast, through host/win32.
#include "tunnel/network_watch_platform.h"

#include "network_events.h"

// All work is delegated to NetworkEvents, which receives both callbacks at construction.
struct NetworkWatch::Platform::Private
{
    Private(std::function<void()> changed, std::function<void()> resumed)
        : events(std::move(changed), std::move(resumed))
    {
    }
    NetworkEvents events;
};

NetworkWatch::Platform::Platform(std::function<void()> routesMayHaveChanged, std::function<void()> resumed)
    : d(std::make_unique<Private>(std::move(routesMayHaveChanged), std::move(resumed)))
{
}

NetworkWatch::Platform::~Platform() = default;

std::optional<QStringList> NetworkWatch::Platform::readDefaultRoutes()
{
    std::vector<std::string> routes;
    // There is no reading unless NetworkEvents registered, and none when ReadDefaultRoutes fails.
    // Lines keep the order returned; nothing is sorted here.
    if (!d->events.Registered() || !ReadDefaultRoutes(routes))
        return std::nullopt;
    QStringList lines;
    for (const std::string &route : routes)
        lines.append(QString::fromStdString(route));
    return lines;
}

bool NetworkWatch::Platform::watchesSleep() const
{
    // Route reading and sleep watching depend on the same registration.
    return d->events.Registered();
}
