#pragma once

#include "tunnel/network_watch.h"

#include <functional>
#include <memory>
#include <optional>

// What each system gives the watch: a call when a default route may have changed, a call when the
// machine resumed, and a reading of the default routes. Both calls come on the thread that made it.
class NetworkWatch::Platform
{
public:
    Platform(std::function<void()> routesMayHaveChanged, std::function<void()> resumed);
    ~Platform();
    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    // Sorted, so two readings of the same routes compare equal; nothing when it cannot be read.
    std::optional<QStringList> readDefaultRoutes();
    bool watchesSleep() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
