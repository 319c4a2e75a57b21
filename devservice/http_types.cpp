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
