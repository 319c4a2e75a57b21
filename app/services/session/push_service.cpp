#include "services/session/push_service.h"

#include "core/log_categories.h"

#include <QDebug>

QCoro::Task<> PushService::init()
{
    if (!m_initialised) {
        m_initialised = true;
        ++m_initialisations;
        qCDebug(lcSession).noquote() << QStringLiteral("PushService: платформ push дэмжихгүй — алгаслаа");
    }
    co_return;
}

QCoro::Task<> PushService::registerDevice()
{
    co_await init();
}

QCoro::Task<> PushService::unregister()
{
    co_await init();
}

QCoro::Task<> PushService::clearLocalToken()
{
    co_await init();
}

void PushService::setRoute(const QString &route)
{
    // Every write notifies, even the same name twice: each is a new request.
    m_route = route;
    Q_EMIT routeChanged();
}
