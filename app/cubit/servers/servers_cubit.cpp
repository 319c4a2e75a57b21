/*
 * Fetches the server catalogue and turns each ServerModel into a VpnServer for the state.
 * ServersState::copyWith always replaces the error, so the loading step clears any old error while
 * the list stays until a success replaces it.
 */
#include "cubit/servers/servers_cubit.h"

#include "core/log_categories.h"
#include "api_exception.h"
#include "api_service.h"

#include <QDebug>

ServersCubit::ServersCubit(ApiService &api, QObject *parent)
    : Cubit<ServersState>(ServersState{}, parent), m_api(api)
{
}

QVariantList ServersCubit::servers() const
{
    QVariantList list;
    for (const VpnServer &server : state().servers)
        list.append(QVariant::fromValue(server));
    return list;
}

QCoro::Task<> ServersCubit::load()
{
    emit(state().copyWith({.status = LoadStatus::loading}));
    try {
        const QList<ServerModel> models = co_await m_api.listServers();
        QList<VpnServer> servers;
        for (const ServerModel &model : models)
            servers.append(model.toVpnServer());
        emit(state().copyWith({.status = LoadStatus::success, .servers = servers}));
    } catch (const ApiException &error) {
        // A service refusal shows its own message; any other error shows a fixed translated text.
        emit(state().copyWith({.status = LoadStatus::failure, .error = error.message}));
    } catch (const std::exception &error) {
        qCDebug(lcContent) << "ServersCubit: load failed:" << error.what();
        emit(state().copyWith({.status = LoadStatus::failure, .error = tr("Failed to load servers.")}));
    }
}
