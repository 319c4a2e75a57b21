#pragma once

#include "core/load_status.h"
#include "news_model.h"

#include <QList>
#include <QString>

#include <optional>

// The news feed as the News tab sees it.
struct NewsState
{
    LoadStatus status = LoadStatus::initial;
    QList<NewsModel> articles; // in the service's order
    std::optional<QString> error;

    bool operator==(const NewsState &) const = default;

    // The articles stay unless new ones are given; a given error replaces the old one, clearError
    // drops it.
    struct Changes
    {
        std::optional<QList<NewsModel>> articles;
        std::optional<QString> error;
        bool clearError = false;
    };

    NewsState copyWith(LoadStatus nextStatus, const Changes &c) const
    {
        return NewsState{nextStatus, c.articles.value_or(articles),
                         c.clearError ? std::nullopt : c.error ? c.error : error};
    }
    NewsState copyWith(LoadStatus nextStatus) const { return copyWith(nextStatus, Changes{}); }
};
