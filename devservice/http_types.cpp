#include "http_types.h"

#include <QJsonDocument>
#include <QUrl>

QJsonObject DevRequest::json() const
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject{};
}

std::optional<QByteArray> DevRequest::bearerToken() const
{
    const QByteArray value = headers.value("authorization").trimmed();
    if (!value.startsWith("Bearer ") || value.size() <= 7)
        return std::nullopt;
    return value.mid(7).trimmed();
}

DevResponse DevResponse::json(int status, const QJsonObject &object)
{
    return DevResponse{status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

DevResponse DevResponse::error(int status, const QString &message, const QString &code)
{
    QJsonObject object{{QStringLiteral("message"), message}};
    if (!code.isEmpty())
        object.insert(QStringLiteral("code"), code);
    return json(status, object);
}

DevResponse pagedList(const QJsonArray &all, const QUrlQuery &query)
{
    bool limitOk = false;
    bool offsetOk = false;
    int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    int offset = query.queryItemValue(QStringLiteral("offset")).toInt(&offsetOk);
    limit = limitOk ? qBound(1, limit, 100) : 50;
    offset = offsetOk ? qMax(0, offset) : 0;
    QJsonArray data;
    for (qsizetype i = offset; i < all.size() && data.size() < limit; ++i)
        data.append(all[i]);
    return DevResponse::json(200, QJsonObject{{QStringLiteral("data"), data},
                                              {QStringLiteral("total"), int(all.size())},
                                              {QStringLiteral("limit"), limit},
                                              {QStringLiteral("offset"), offset}});
}

void DevRouter::add(const QByteArray &method, const QString &pattern, DevHandler handler)
{
    m_routes.append(Route{method, pattern.split(QLatin1Char('/')), std::move(handler)});
}

DevResponse DevRouter::dispatch(DevRequest request) const
{
    const QStringList segments = request.path.split(QLatin1Char('/'));
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        if (route.segments.size() != segments.size())
            continue;
        QStringList params;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            const QString &expected = route.segments[i];
            if (expected.startsWith(QLatin1Char('{')) && expected.endsWith(QLatin1Char('}')))
                matches = !segments[i].isEmpty()
                    && (params.append(QUrl::fromPercentEncoding(segments[i].toUtf8())), true);
            else
                matches = expected == segments[i];
        }
        if (!matches)
            continue;
        pathKnown = true;
        if (route.method != request.method)
            continue;
        request.params = params;
        return route.handler(request);
    }
    return pathKnown ? DevResponse::error(405, QStringLiteral("Method not allowed."))
                     : DevResponse::error(404, QStringLiteral("Not found."));
}
