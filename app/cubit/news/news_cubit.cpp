/*
 * Fetches the news feed into the state: loading with the old error cleared, then success with the
 * fetched articles, or failure with a message while the earlier articles stay, since copyWith
 * keeps them unless new ones are given.
 */
#include "cubit/news/news_cubit.h"

#include "core/log_categories.h"
#include "api_exception.h"
#include "api_service.h"

#include <QDebug>

NewsCubit::NewsCubit(ApiService &api, QObject *parent)
    : Cubit<NewsState>(NewsState{}, parent), m_api(api)
{
}

QVariantList NewsCubit::articles() const
{
    QVariantList list;
    for (const NewsModel &article : state().articles)
        list.append(QVariant::fromValue(article));
    return list;
}

QCoro::Task<> NewsCubit::load()
{
    emit(state().copyWith(LoadStatus::loading, {.clearError = true}));
    try {
        QList<NewsModel> articles = co_await m_api.listNews();
        emit(state().copyWith(LoadStatus::success, {.articles = std::move(articles)}));
    } catch (const ApiException &error) {
        // A service refusal shows the service's own message; any other error shows a fixed
        // translated text.
        emit(state().copyWith(LoadStatus::failure, {.error = error.message}));
    } catch (const std::exception &error) {
        qCDebug(lcContent) << "NewsCubit: load failed:" << error.what();
        emit(state().copyWith(LoadStatus::failure, {.error = tr("Failed to load news.")}));
    }
}
