#pragma once

#include "core/cubit.h"
#include "cubit/news/news_state.h"

#include <QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ApiService;

// Holds the newest articles of the service's feed. Loaded once when first asked for and again
// only on request; a failed reload keeps the articles it had.
class NewsCubit : public Cubit<NewsState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(QVariantList articles READ articles NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit NewsCubit(ApiService &api, QObject *parent = nullptr);

    LoadStatus status() const { return state().status; }
    // Each entry is a NewsModel.
    QVariantList articles() const;
    QString error() const { return state().error.value_or(QString()); }

    QCoro::Task<> load();
    // For QML, which cannot await.
    Q_INVOKABLE void requestLoad() { load(); }

private:
    ApiService &m_api;
};
