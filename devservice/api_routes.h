#pragma once

#include "account_store.h"
#include "http_types.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The service API as the client speaks it: accounts, sessions, entitlement, servers and the VPN
// profile.
class ApiRoutes
{
public:
    // The VLESS server the profiles point at. Without a REALITY public key it speaks plain VLESS
    // (what Debian's v2ray serves); with one, the links carry its REALITY parameters.
    struct Tunnel
    {
        QString host = QStringLiteral("127.0.0.1");
        int port = 10443;
        QString realityPublicKey;  // x25519, unpadded base64url
        QString realityShortId;    // hex, may be empty
        QString realityServerName; // one of the server's REALITY server names
        QString flow;              // e.g. "xtls-rprx-vision"; empty: none

        // The query of the share link, in the order the entries' "params" list it.
        QList<std::pair<QString, QString>> linkParameters() const;
    };

    ApiRoutes(AccountStore &store, Tunnel tunnel, std::function<void(const QString &)> log)
        : m_store(store), m_tunnel(std::move(tunnel)), m_log(std::move(log))
    {
    }

    void install(DevRouter &router);

    struct Caller
    {
        DevSession *session = nullptr;
        DevAccount *account = nullptr;
    };
    // The caller of a request with a valid access token, or the 401 to answer instead.
    static std::optional<DevResponse> authenticate(AccountStore &store, const DevRequest &request,
                                                   Caller *caller);

private:
    DevHandler signedIn(DevResponse (ApiRoutes::*handler)(const DevRequest &, const Caller &));
    DevResponse tokenAnswer(int status, const DevAccount &account, const QString &deviceId,
                            const IssuedTokens &tokens) const;

    DevResponse login(const DevRequest &request);
    DevResponse registerAccount(const DevRequest &request);
    DevResponse refresh(const DevRequest &request);
    DevResponse logout(const DevRequest &request);
    DevResponse forgotPassword(const DevRequest &request);
    DevResponse resetPassword(const DevRequest &request);
    DevResponse deleteUser(const DevRequest &request, const Caller &caller);
    DevResponse sessions(const DevRequest &request, const Caller &caller);
    DevResponse revokeSession(const DevRequest &request, const Caller &caller);
    DevResponse entitlement(const DevRequest &request, const Caller &caller);
    DevResponse servers(const DevRequest &request, const Caller &caller);
    DevResponse vpnConfig(const DevRequest &request, const Caller &caller);

    QString shareLink(const QString &userId, const QString &remark) const;

    AccountStore &m_store;
    Tunnel m_tunnel;
    std::function<void(const QString &)> m_log;
};

// A handler of `routes` that runs only for a request with a valid access token; others get the 401.
template <typename Routes>
DevHandler signedInRoute(AccountStore &store, Routes *routes,
                         DevResponse (Routes::*handler)(const DevRequest &, const ApiRoutes::Caller &))
{
    return [&store, routes, handler](const DevRequest &request) {
        ApiRoutes::Caller caller;
        if (std::optional<DevResponse> refused = ApiRoutes::authenticate(store, request, &caller))
            return *refused;
        return (routes->*handler)(request, caller);
    };
}

// The entitlement object of an account at the given moment.
QJsonObject entitlementJson(const DevAccount &account, const QDateTime &now);
