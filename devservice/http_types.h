#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

// The two languages the service writes its texts in; English where the caller asks for neither.
enum class DevLang { en, mn };

// The language an Accept-Language header prefers among the two ("mn-MN, en;q=0.5": Mongolian).
DevLang preferredLanguage(const QByteArray &acceptLanguage);

// A text the service writes, in both languages.
struct DevText
{
    QString en;
    QString mn;

    const QString &in(DevLang lang) const { return lang == DevLang::mn ? mn : en; }
    DevText operator+(const DevText &other) const { return {en + other.en, mn + other.mn}; }
};

// One request as the handlers see it: copied out of the HTTP server so that a delayed answer does
// not depend on the server's own request object.
struct DevRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QHostAddress peer;
    QStringList params; // the {placeholders} of the matched route, in order
    DevLang lang = DevLang::en; // from Accept-Language

    // The body as a JSON object; an empty object when it is not one.
    QJsonObject json() const;
    // The token of an "Authorization: Bearer ..." header.
    std::optional<QByteArray> bearerToken() const;
};

struct DevResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";

    static DevResponse json(int status, const QJsonObject &object);
    // The service's error shape: {"message": ..., "code": ...}, in the caller's language once
    // spoken(); a bare text is for the admin calls and injected faults no user reads.
    static DevResponse error(int status, const DevText &message, const QString &code = {});
    static DevResponse error(int status, const QString &message, const QString &code = {});
    // {"message": ...} with a success status.
    static DevResponse message(int status, const DevText &message);

    // This answer with its message in `lang`; other answers as they are.
    DevResponse spoken(DevLang lang) const;

    // Set by error() and message(), so that spoken() can write the body again.
    std::optional<DevText> text;
    QString code;
};

// One page of a list as the list endpoints answer it: {data, total, limit, offset}, where "limit"
// (1 to 100, else 50) and "offset" (0 or more, else 0) come from the query.
// "Not found." in both languages.
DevText notFoundText();

DevResponse pagedList(const QJsonArray &all, const QUrlQuery &query);

using DevHandler = std::function<DevResponse(const DevRequest &)>;

// A member function of a routes object as a handler.
template<typename Routes>
DevHandler bindRoute(Routes *routes, DevResponse (Routes::*handler)(const DevRequest &))
{
    return [routes, handler](const DevRequest &request) { return (routes->*handler)(request); };
}

// Method and path patterns with "{name}" segments, matched in the order they were added.
class DevRouter
{
public:
    void add(const QByteArray &method, const QString &pattern, DevHandler handler);
    // 404 for an unknown path, 405 for a known path with another method.
    DevResponse dispatch(DevRequest request) const;

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        DevHandler handler;
    };
    QList<Route> m_routes;
};
