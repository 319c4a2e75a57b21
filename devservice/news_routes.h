#pragma once

#include "http_types.h"
#include "news_art.h"

#include <QJsonArray>

// The news feed: the seeded articles, newest first, and the pictures they show, which the
// service paints itself. Neither needs a signed-in caller.
class NewsRoutes
{
public:
    // Reads the articles from `seedPath`; an unreadable seed gives an empty feed and an error.
    explicit NewsRoutes(const QString &seedPath = QStringLiteral(":/seed/news.json"));

    QString seedError() const { return m_seedError; }
    void install(DevRouter &router);

private:
    DevResponse list(const DevRequest &request);
    DevResponse picture(const DevRequest &request);
    QJsonObject articleJson(const QJsonObject &seed, const QString &origin) const;

    QJsonArray m_articles;
    QString m_seedError;
    NewsArt m_art;
};
