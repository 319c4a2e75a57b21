#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// Push messaging does not exist on the desktop: the operations the session calls complete without
// contacting anything. The service also carries the application-wide request to switch the shell
// to a named page ("home" and the like), which the shell takes and clears.
class PushService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)

public:
    using QObject::QObject;

    // The first call starts the initialisation; every call waits for that same one.
    QCoro::Task<> init();
    QCoro::Task<> registerDevice();
    QCoro::Task<> unregister();
    QCoro::Task<> clearLocalToken();

    // Empty means no request.
    QString route() const { return m_route; }
    void setRoute(const QString &route);

    int initialisations() const { return m_initialisations; }

Q_SIGNALS:
    void routeChanged();

private:
    bool m_initialised = false;
    int m_initialisations = 0;
    QString m_route;
};
