#pragma once

#include "core/cubit.h"
#include "cubit/plans/plans_state.h"

#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ApiService;

// The service's plan catalogue as display items. A failed load keeps the list it had.
class PlansCubit : public Cubit<PlansState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QVariantList plans READ plans NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit PlansCubit(ApiService &api, QObject *parent = nullptr);

    LoadStatus status() const { return state().status; }
    QVariantList plans() const;
    QString error() const { return state().error.value_or(QString()); }

    QCoro::Task<> load();
    // For QML, which cannot await.
    Q_INVOKABLE void requestLoad() { load(); }

private:
    ApiService &m_api;
};
