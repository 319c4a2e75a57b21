/*
 * Supplies the request and response helpers shared by all routes. It covers the Accept-Language
 * choice, the bearer token, the bilingual error bodies that spoken() re-renders, list paging and
 * the path router. An error built from a DevText keeps its text and code so the body can later be
 * rewritten in the caller's language. The router matches routes in the order they were added and
 * fills the request's params before calling the handler.
 */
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
    // Header names are stored in lower case, so the lookup uses "authorization". The prefix check
    // is case-sensitive.
    const QByteArray value = headers.value("authorization").trimmed();
    // The value has already been trimmed, so "Bearer " with nothing after it becomes "Bearer",
    // fails the prefix test and yields no token.
    if (!value.startsWith("Bearer ") || value.size() <= 7)
        return std::nullopt;
    return value.mid(7).trimmed();
}

DevResponse DevResponse::json(int status, const QJsonObject &object)
{
    return DevResponse{status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

namespace {

QJsonObject messageJson(const QString &message, const QString &code)
{
    QJsonObject object{{QStringLiteral("message"), message}};
    if (!code.isEmpty())
        object.insert(QStringLiteral("code"), code);
    return object;
}

} // namespace

DevLang preferredLanguage(const QByteArray &acceptLanguage)
{
    // Entries are "tag;q=weight"; the first of the heaviest known ones wins.
    double best = 0;
    DevLang lang = DevLang::en;
    for (const QByteArray &entry : acceptLanguage.split(',')) {
        const QList<QByteArray> parts = entry.trimmed().split(';');
        const QByteArray tag = parts.value(0).trimmed().toLower();
        // An entry without a q parameter weighs 1. Since best starts at 0, an entry with q=0 never
        // wins.
        double weight = 1;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray param = parts[i].trimmed();
            if (param.startsWith("q="))
                weight = param.mid(2).toDouble();
        }
        const bool mn = tag == "mn" || tag.startsWith("mn-");
        const bool en = tag == "en" || tag.startsWith("en-");
        // The comparison is strictly greater, so a tie keeps the earlier entry. "en, mn" gives
        // English, and "fr" alone leaves the English default.
        if ((mn || en) && weight > best) {
            best = weight;
            lang = mn ? DevLang::mn : DevLang::en;
        }
    }
    return lang;
}

DevResponse DevResponse::error(int status, const DevText &message, const QString &code)
{
    // The body starts out in English. spoken() later replaces it using the kept text and code.
    DevResponse response = json(status, messageJson(message.en, code));
    response.text = message;
    response.code = code;
    return response;
}

DevResponse DevResponse::error(int status, const QString &message, const QString &code)
{
    return json(status, messageJson(message, code));
}

DevResponse DevResponse::message(int status, const DevText &message)
{
    return error(status, message);
}

DevResponse DevResponse::spoken(DevLang lang) const
{
    // Responses built from a bare QString or by json() carry no text and are returned unchanged.
    if (!text)
        return *this;
    DevResponse response = *this;
    response.body = QJsonDocument(messageJson(text->in(lang), code)).toJson(QJsonDocument::Compact);
    return response;
}

DevText notFoundText()
{
    return {QStringLiteral("Not found."), QStringLiteral("Олдсонгүй.")};
}

DevResponse pagedList(const QJsonArray &all, const QUrlQuery &query)
{
    bool limitOk = false;
    bool offsetOk = false;
    int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    int offset = query.queryItemValue(QStringLiteral("offset")).toInt(&offsetOk);
    // Values that are not numbers fall back to the defaults. For example, limit=500 becomes 100,
    // limit=0 becomes 1, limit=abc becomes 50, and offset=-3 becomes 0.
    limit = limitOk ? qBound(1, limit, 100) : 50;
    offset = offsetOk ? qMax(0, offset) : 0;
    QJsonArray data;
    // An offset past the end gives an empty data array, but total still reports the full size.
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
    // "/v1/servers" splits into "", "v1" and "servers". The empty first segment lines up with the
    // pattern's own leading empty segment.
    const QStringList segments = request.path.split(QLatin1Char('/'));
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        if (route.segments.size() != segments.size())
            continue;
        QStringList params;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            const QString &expected = route.segments[i];
            // A placeholder matches any non-empty segment. The comma expression appends the
            // percent-decoded value and then evaluates to true, so "a%20b" becomes "a b".
            if (expected.startsWith(QLatin1Char('{')) && expected.endsWith(QLatin1Char('}')))
                matches = !segments[i].isEmpty()
                    && (params.append(QUrl::fromPercentEncoding(segments[i].toUtf8())), true);
            else
                matches = expected == segments[i];
        }
        if (!matches)
            continue;
        // The path is marked as known before the method is compared. This lets a path-only match
        // turn the final result into 405 instead of 404.
        pathKnown = true;
        if (route.method != request.method)
            continue;
        request.params = params;
        return route.handler(request);
    }
    return pathKnown ? DevResponse::error(405, DevText{QStringLiteral("Method not allowed."),
                                                       QStringLiteral("Энэ хүсэлтийг хүлээн авахгүй.")})
                     : DevResponse::error(404, notFoundText());
}
