#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

// Tells the connection when its way out of the machine changed under it: a default route
// appeared, went away or moved to another link or gateway, or the machine woke from sleep.
// Changes of any other route, and link chatter that leaves the default routes as they were, are
// not reported. A burst of changes (a link coming up brings its addresses and routes one by one)
// settles for `settle` before the routes are compared, so one switch of network is one report.
//
// Linux: the routing table over rtnetlink and logind's PrepareForSleep on the system bus. The
// sockets belong to the network namespace of the thread that constructs the watch.
// Windows: IP interface and route notifications and WM_POWERBROADCAST (host/win32).
class NetworkWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultSettle{300};

    explicit NetworkWatch(std::chrono::milliseconds settle = kDefaultSettle, QObject *parent = nullptr);
    ~NetworkWatch() override;

    // A default route exists. Where the routing table cannot be read the network counts as
    // available, so that nothing waits for a network it cannot see.
    bool isAvailable() const { return !m_readable || !m_routes.isEmpty(); }
    // The default routes as last read, one line each ("via 10.0.0.1 dev wlan0 metric 600"), for
    // the log.
    QStringList defaultRoutes() const { return m_routes; }
    // Whether route changes and resumes can be seen here at all.
    bool watchesRoutes() const { return m_readable; }
    bool watchesSleep() const;

Q_SIGNALS:
    // The default routes differ from the last reading (one appeared, went or changed). When the
    // availability flips too, availabilityChanged comes first.
    void defaultRouteChanged();
    void availabilityChanged(bool available);
    // The machine woke from sleep.
    void resumed();

private:
    class Platform;

    void _compareRoutes();

    QTimer m_settle;
    std::unique_ptr<Platform> m_platform;
    bool m_readable = false;
    QStringList m_routes;
};
