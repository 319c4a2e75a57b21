/*
 * Serves the /__admin/ test controls. install binds each handler to a method and path on the
 * router. Each handler reads or changes the account store, fault table or request log, all of
 * which are held by reference and shared with the constructor's caller, so a change made here
 * shapes how later service requests are answered. A handler that only changes state answers with
 * the same {"ok": true} body.
 */
#include "admin_routes.h"

#include <QJsonArray>

#include <algorithm>
#include <chrono>

namespace {

// The one success answer for handlers that change state and return no data.
DevResponse done()
{
    return DevResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
}

} // namespace

void AdminRoutes::install(DevRouter &router)
{
    // Pairs each member handler with this object, so the route table below only has to name the
    // handler.
    const auto bind = [this](DevResponse (AdminRoutes::*handler)(const DevRequest &)) {
        return bindRoute(this, handler);
    };
    router.add("POST", QStringLiteral("/__admin/faults"), bind(&AdminRoutes::addFault));
    router.add("DELETE", QStringLiteral("/__admin/faults"), bind(&AdminRoutes::clearFaults));
    router.add("POST", QStringLiteral("/__admin/reset"), bind(&AdminRoutes::reset));
    router.add("GET", QStringLiteral("/__admin/requests"), bind(&AdminRoutes::requests));
    router.add("POST", QStringLiteral("/__admin/config"), bind(&AdminRoutes::config));
    router.add("POST", QStringLiteral("/__admin/expire-tokens"), bind(&AdminRoutes::expireTokens));
    router.add("POST", QStringLiteral("/__admin/plan"), bind(&AdminRoutes::setPlan));
    router.add("GET", QStringLiteral("/__admin/reset-code"), bind(&AdminRoutes::resetCode));
    router.add("POST", QStringLiteral("/__admin/expire-reset-code"), bind(&AdminRoutes::expireResetCode));
}

// When the fault parser yields nothing, the answer is 422 with the path hint, and the fault table
// is left as it was.
DevResponse AdminRoutes::addFault(const DevRequest &request)
{
    const std::optional<Fault> fault = Fault::fromJson(request.json());
    if (!fault)
        return DevResponse::error(422, QStringLiteral("A fault needs a \"path\" starting with /."));
    m_faults.add(*fault);
    return done();
}

DevResponse AdminRoutes::clearFaults(const DevRequest &)
{
    m_faults.clear();
    return done();
}

// Clears faults and the request log together. Accounts, sessions and the store's token settings
// are left untouched.
DevResponse AdminRoutes::reset(const DevRequest &)
{
    m_faults.clear();
    m_requests.clear();
    return done();
}

DevResponse AdminRoutes::requests(const DevRequest &)
{
    QJsonArray list;
    // Entries keep log order. Each entry always has method, path and status. The idempotency key
    // and the replayed and injected flags are added only when set, so a plain request has just the
    // three keys.
    for (const RequestRecord &record : m_requests) {
        QJsonObject entry{{QStringLiteral("method"), QString::fromLatin1(record.method)},
                          {QStringLiteral("path"), record.path},
                          {QStringLiteral("status"), record.status}};
        if (!record.idempotencyKey.isEmpty())
            entry.insert(QStringLiteral("idempotency_key"), QString::fromLatin1(record.idempotencyKey));
        if (record.replayed)
            entry.insert(QStringLiteral("replayed"), true);
        if (record.injected)
            entry.insert(QStringLiteral("injected"), true);
        list.append(entry);
    }
    return DevResponse::json(200, QJsonObject{{QStringLiteral("requests"), list}});
}

DevResponse AdminRoutes::config(const DevRequest &request)
{
    const QJsonObject body = request.json();
    const QJsonValue ttl = body.value(QLatin1String("access_ttl_seconds"));
    const QJsonValue rotate = body.value(QLatin1String("rotate_refresh_tokens"));
    // Every check runs before either setter. A body with a valid TTL but a non-boolean rotate
    // value therefore changes nothing. A body with neither key, including an empty one, gets
    // "Nothing to change."
    if (!ttl.isUndefined() && (!ttl.isDouble() || ttl.toInt() < 1))
        return DevResponse::error(422, QStringLiteral("\"access_ttl_seconds\" must be at least 1."));
    if (!rotate.isUndefined() && !rotate.isBool())
        return DevResponse::error(422, QStringLiteral("\"rotate_refresh_tokens\" must be true or false."));
    if (ttl.isUndefined() && rotate.isUndefined())
        return DevResponse::error(422, QStringLiteral("Nothing to change."));
    if (!ttl.isUndefined())
        m_store.setAccessTtl(std::chrono::seconds(ttl.toInt()));
    if (!rotate.isUndefined())
        m_store.setRotateRefreshTokens(rotate.toBool());
    return done();
}

DevResponse AdminRoutes::expireTokens(const DevRequest &request)
{
    // A missing or empty email leaves userId as a null string, and that is what reaches
    // expireAccessTokens. A named but unknown address is refused with 404 before anything expires.
    const QString email = request.json().value(QLatin1String("email")).toString();
    QString userId;
    if (!email.isEmpty()) {
        const DevAccount *account = m_store.accountByEmail(email);
        if (!account)
            return DevResponse::error(404, QStringLiteral("No such account."));
        userId = account->id;
    }
    m_store.expireAccessTokens(userId);
    m_store.save();
    return done();
}

DevResponse AdminRoutes::setPlan(const DevRequest &request)
{
    const QJsonObject body = request.json();
    // A missing email becomes an empty string for the lookup. If no account matches, the answer is
    // 404 and nothing is saved.
    DevAccount *account = m_store.accountByEmail(body.value(QLatin1String("email")).toString());
    if (!account)
        return DevResponse::error(404, QStringLiteral("No such account."));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Anything but a JSON true for "active" ends the plan by setting the expiry one second in the
    // past.
    if (body.value(QLatin1String("active")).toBool()) {
        // Bounded to a century, so that the seconds below stay within qint64.
        const double days = std::clamp(body.value(QLatin1String("days")).toDouble(30), -36500.0, 36500.0);
        // A missing "days" defaults to 30, which is 30 * 24 * 3600 = 2,592,000 seconds ahead.
        // Fractions work: 0.5 gives 43,200 seconds. A negative value gives an expiry that has
        // already passed.
        account->planExpiresAt = now.addSecs(qint64(days * 24 * 3600));
    } else {
        account->planExpiresAt = now.addSecs(-1);
    }
    m_store.save();
    return done();
}

// The address comes from the ?email= query, not a body. The answer is 404 when the store has no
// code recorded for it.
DevResponse AdminRoutes::resetCode(const DevRequest &request)
{
    const std::optional<QString> code =
        m_store.lastResetCode(request.query.queryItemValue(QStringLiteral("email")));
    if (!code)
        return DevResponse::error(404, QStringLiteral("No code was sent to this address."));
    return DevResponse::json(200, QJsonObject{{QStringLiteral("code"), *code}});
}

DevResponse AdminRoutes::expireResetCode(const DevRequest &request)
{
    // A false return from the store means nothing was pending for that address, so the answer is
    // 404.
    if (!m_store.expireResetCode(request.json().value(QLatin1String("email")).toString()))
        return DevResponse::error(404, QStringLiteral("No code is pending for this address."));
    return done();
}
