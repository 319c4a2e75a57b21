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
    // The service's error shape: {"message": ..., "code": ...}.
    static DevResponse error(int status, const QString &message, const QString &code = {});
};

// One page of a list as the list endpoints answer it: {data, total, limit, offset}, where "limit"
// (1 to 100, else 50) and "offset" (0 or more, else 0) come from the query.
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
