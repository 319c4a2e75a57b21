/*
 * Watches the default routes through the platform layer and reports only real changes. The
 * platform's change callback only arms a single-shot timer; when it fires, _compareRoutes reads
 * the routes again, compares them with the stored list, updates it and emits the availability and
 * route signals. Resume notices are passed on at once as resumed.
 */
#include "tunnel/network_watch.h"

#include "core/log_categories.h"
#include "tunnel/network_watch_platform.h"

#include <QDebug>

NetworkWatch::NetworkWatch(std::chrono::milliseconds settle, QObject *parent) : QObject(parent)
{
    // Counted from the first change of a burst, not restarted by each: a link that keeps flapping
    // still gets its routes compared.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, &NetworkWatch::_compareRoutes);
    m_platform = std::make_unique<Platform>(
        [this] {
            // Left running while active, so later changes of the same burst do not push the
            // comparison back.
            if (!m_settle.isActive())
                m_settle.start();
        },
        [this] {
            qCInfo(lcTunnel) << "NetworkWatch: the machine resumed";
            Q_EMIT resumed();
        });
    // The first reading is the baseline; when it fails, m_readable stays false and isAvailable
    // reports true.
    const std::optional<QStringList> routes = m_platform->readDefaultRoutes();
    m_readable = routes.has_value();
    m_routes = routes.value_or(QStringList());
    if (!m_readable)
        qCWarning(lcTunnel) << "NetworkWatch: the routing table cannot be read; network changes go unnoticed";
}

NetworkWatch::~NetworkWatch() = default;

bool NetworkWatch::watchesSleep() const
{
    return m_platform->watchesSleep();
}

void NetworkWatch::_compareRoutes()
{
    const std::optional<QStringList> routes = m_platform->readDefaultRoutes();
    // A failed reading leaves the stored state as it was.
    if (!routes || (m_readable && *routes == m_routes))
        return; // an unreadable moment is retried by the next change
    // Taken before the update: going from unreadable to an empty list turns true into false and
    // emits availabilityChanged(false).
    const bool wasAvailable = isAvailable();
    m_readable = true;
    m_routes = *routes;
    qCInfo(lcTunnel).noquote() << "NetworkWatch: default routes now:"
                      << (m_routes.isEmpty() ? QStringLiteral("none") : m_routes.join(QStringLiteral("; ")));
    if (isAvailable() != wasAvailable)
        Q_EMIT availabilityChanged(isAvailable());
    Q_EMIT defaultRouteChanged();
}
