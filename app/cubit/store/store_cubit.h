#pragma once

#include "core/cubit.h"
#include "cubit/store/store_state.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

class ApiService;

// The sellable catalogue: active subscriptions and add-ons, loaded side by side. A failed load
// keeps the lists it had. No page lists them; the shell loads them when it opens.
class StoreCubit : public Cubit<StoreState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit StoreCubit(ApiService &api, QObject *parent = nullptr);

    LoadStatus status() const { return state().status; }
    QString error() const { return state().error.value_or(QString()); }

    QCoro::Task<> load();
    void reset();
    // For QML, which cannot await.
    Q_INVOKABLE void requestLoad() { load(); }

private:
    ApiService &m_api;
};
