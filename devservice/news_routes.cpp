#include "news_routes.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString picturePath = QStringLiteral("/media/news/");

// "https://" + the Host the caller used, when it is a plain host name or address with an
// optional port; empty otherwise (the articles then carry no picture address).
QString originOf(const DevRequest &request)
{
    static const QRegularExpression host(
        QStringLiteral(R"(^(?:[A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(?::\d{1,5})?$)"));
    const QString value = QString::fromLatin1(request.headers.value("host"));
    return host.match(value).hasMatch() ? QStringLiteral("https://") + value : QString();
}

int queryInt(const DevRequest &request, const QString &key, int fallback)
{
    bool ok = false;
    const int value = request.query.queryItemValue(key).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

NewsRoutes::NewsRoutes(const QString &seedPath)
{
    QFile seed(seedPath);
    if (!seed.open(QIODevice::ReadOnly)) {
        m_seedError = QStringLiteral("cannot read %1").arg(seedPath);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(seed.readAll(), &error);
    if (!document.isObject())
        m_seedError = QStringLiteral("%1: %2").arg(seedPath, error.errorString());
    m_articles = document.object().value(QLatin1String("articles")).toArray();
}

void NewsRoutes::install(DevRouter &router)
{
    router.add("GET", QStringLiteral("/api/v1/news"), bindRoute(this, &NewsRoutes::list));
    router.add("GET", picturePath + QStringLiteral("{file}"), bindRoute(this, &NewsRoutes::picture));
}

// A seed article as the service sends it: "image" names a painted picture and becomes an
// absolute "image_url"; an "image_url" starting with "/" is made absolute the same way; every
// other field goes out as written, so the seed can show missing and malformed values.
QJsonObject NewsRoutes::articleJson(const QJsonObject &seed, const QString &origin) const
{
    QJsonObject article = seed;
    article.remove(QStringLiteral("image"));
    const QString image = seed.value(QLatin1String("image")).toString();
    const QJsonValue imageUrl = seed.value(QLatin1String("image_url"));
    if (!image.isEmpty()) {
        article.insert(QStringLiteral("image_url"),
                       origin.isEmpty() ? QJsonValue() : QJsonValue(origin + picturePath + image + QStringLiteral(".png")));
    } else if (imageUrl.isString() && imageUrl.toString().startsWith(QLatin1Char('/'))) {
        article.insert(QStringLiteral("image_url"),
                       origin.isEmpty() ? QJsonValue() : QJsonValue(origin + imageUrl.toString()));
    }
    return article;
}

DevResponse NewsRoutes::list(const DevRequest &request)
{
    const int total = int(m_articles.size());
    const int limit = std::clamp(queryInt(request, QStringLiteral("limit"), 20), 1, 100);
    const int offset = std::clamp(queryInt(request, QStringLiteral("offset"), 0), 0, total);
    const QString origin = originOf(request);
    QJsonArray page;
    for (int i = offset; i < std::min(total, offset + limit); ++i)
        page.append(articleJson(m_articles.at(i).toObject(), origin));
    return DevResponse::json(200, QJsonObject{{QStringLiteral("data"), page},
                                              {QStringLiteral("total"), total},
                                              {QStringLiteral("limit"), limit},
                                              {QStringLiteral("offset"), offset}});
}

DevResponse NewsRoutes::picture(const DevRequest &request)
{
    QString name = request.params.value(0);
    if (!name.endsWith(QLatin1String(".png")))
        return DevResponse::error(404, notFoundText());
    name.chop(4);
    const std::optional<QByteArray> png = m_art.png(name);
    if (!png)
        return DevResponse::error(404, notFoundText());
    return DevResponse{200, *png, "image/png"};
}
