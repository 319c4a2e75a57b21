#pragma once

#include "core/cubit.h"
#include "cubit/servers/servers_state.h"

#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ApiService;

// Holds the server catalogue (QML reads each entry as a VpnServer gadget). A failed load keeps the list it had, so pages that show servers
// keep showing them.
class ServersCubit : public Cubit<ServersState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QVariantList servers READ servers NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit ServersCubit(ApiService &api, QObject *parent = nullptr);

    LoadStatus status() const { return state().status; }
    QVariantList servers() const;
    QString error() const { return state().error.value_or(QString()); }

    // The catalogue's countries in the current language, each once ("Singapore", "Japan").
    Q_INVOKABLE QStringList countries() const { return VpnServer::countriesOf(state().servers); }

    QCoro::Task<> load();
    // For QML, which cannot await.
    Q_INVOKABLE void requestLoad() { load(); }

private:
    ApiService &m_api;
};
