/*
 * Implements the client-facing API on top of the shared AccountStore. install maps each method and
 * path to a handler. Routes wrapped with signedIn go through authenticate first, which turns the
 * bearer token into a session and its account before the handler runs. Login, registration and
 * refresh end in tokenAnswer; handlers that change sessions, passwords or accounts save the store
 * after the change. Messages are DevText pairs in two languages, and the sign-in, registration and
 * VPN handlers also attach a machine-readable error code to certain failures. vpnConfig builds
 * VLESS share links from the Tunnel settings.
 */
#include "api_routes.h"

#include "state_file.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// Shared by registration and password reset. It is compared with QString::size, which counts
// UTF-16 code units.
const int minimumPasswordLength = 8;

// A missing key or a non-string value gives an empty string, so every handler treats an absent
// field like an empty one.
QString field(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString();
}

bool plausibleEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email.trimmed()).hasMatch();
}

// Devices other than `deviceId` among the account's live sessions (an empty device identifier
// counts per session).
int otherDevices(const QList<DevSession *> &sessions, const QString &deviceId, bool vpnOnly)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QString> devices;
    for (const DevSession *session : sessions) {
        // Sessions that are no longer live never count. In VPN-only mode, sessions that have not
        // enabled VPN do not count either.
        if (!session->isLive(now) || (vpnOnly && !session->vpnEnabled))
            continue;
        if (!deviceId.isEmpty() && session->deviceId == deviceId)
            continue;
        // A session with no device id is keyed by its session id, so each one counts alone. For
        // example, with the caller on device A and live sessions on A, A, B and one with no id,
        // the set holds B plus one session key, giving 2.
        devices.insert(session->deviceId.isEmpty() ? QStringLiteral("session:") + session->id
                                                   : session->deviceId);
    }
    return int(devices.size());
}

// The 409 answer shared by login and vpnConfig, carrying the DEVICE_LIMIT code.
DevResponse deviceLimit()
{
    return DevResponse::error(409, DevText{QStringLiteral("Device limit reached."), QStringLiteral("Төхөөрөмжийн хязгаарт хүрсэн байна.")},
                              QStringLiteral("DEVICE_LIMIT"));
}

DevResponse ok(const DevText &message)
{
    return DevResponse::message(200, message);
}

DevResponse passwordTooShort()
{
    return DevResponse::error(
        422, DevText{QStringLiteral("Password must be at least %1 characters.").arg(minimumPasswordLength),
                     QStringLiteral("Нууц үг дор хаяж %1 тэмдэгттэй байх ёстой.").arg(minimumPasswordLength)});
}

} // namespace

// When the plan is inactive at `now`, the device limit, subscription and add-on fields become 0,
// false or null. The stored expiry then appears only as subscription_expired_at, and only if one
// was ever set.
QJsonObject entitlementJson(const DevAccount &account, const QDateTime &now)
{
    const bool active = account.planActive(now);
    const QJsonValue none(QJsonValue::Null);
    const QString expiry = account.planExpiresAt.isValid() ? isoText(account.planExpiresAt)
                                                           : QString();
    // remaining_days rounds partial days up. One second left gives (1 + 86399) / 86400 = 1,
    // exactly 86400 seconds gives 1, and 86401 gives 2. An inactive plan gives 0.
    const qint64 secondsLeft = active ? now.secsTo(account.planExpiresAt) : 0;
    return QJsonObject{
        {QStringLiteral("vpn_device_limit"), active ? account.vpnDeviceLimit : 0},
        {QStringLiteral("has_active_subscription"), active},
        {QStringLiteral("has_active_addon"), active && account.addon},
        {QStringLiteral("subscription_expires_at"), active ? QJsonValue(expiry) : none},
        {QStringLiteral("remaining_days"), int((secondsLeft + 86399) / 86400)},
        {QStringLiteral("subscription_expired_at"),
         !active && !expiry.isEmpty() ? QJsonValue(expiry) : none},
        {QStringLiteral("addon_expires_at"),
         active && account.addon ? QJsonValue(expiry) : none},
    };
}

// The auth routes bound with bind need no token. Every route bound with signedIn refuses a request
// without a valid access token.
void ApiRoutes::install(DevRouter &router)
{
    const auto bind = [this](DevResponse (ApiRoutes::*handler)(const DevRequest &)) {
        return bindRoute(this, handler);
    };
    router.add("POST", QStringLiteral("/api/v1/auth/login"), bind(&ApiRoutes::login));
    router.add("POST", QStringLiteral("/api/v1/auth/register"), bind(&ApiRoutes::registerAccount));
    router.add("POST", QStringLiteral("/api/v1/auth/refresh"), bind(&ApiRoutes::refresh));
    router.add("POST", QStringLiteral("/api/v1/auth/logout"), bind(&ApiRoutes::logout));
    router.add("POST", QStringLiteral("/api/v1/auth/forgot-password"),
               bind(&ApiRoutes::forgotPassword));
    router.add("POST", QStringLiteral("/api/v1/auth/reset-password"),
               bind(&ApiRoutes::resetPassword));
    // The {id} segment reaches the handler as request.params.value(0).
    router.add("DELETE", QStringLiteral("/api/v1/users/{id}"), signedIn(&ApiRoutes::deleteUser));
    router.add("GET", QStringLiteral("/api/v1/auth/sessions"), signedIn(&ApiRoutes::sessions));
    router.add("DELETE", QStringLiteral("/api/v1/auth/sessions/{id}"),
               signedIn(&ApiRoutes::revokeSession));
    router.add("GET", QStringLiteral("/api/v1/auth/entitlement"), signedIn(&ApiRoutes::entitlement));
    router.add("GET", QStringLiteral("/api/v1/servers"), signedIn(&ApiRoutes::servers));
    router.add("GET", QStringLiteral("/api/v1/vpn/config"), signedIn(&ApiRoutes::vpnConfig));
}

// Passes m_store and this to signedInRoute. The handler it returns refers to both, so it depends
// on this object staying alive.
DevHandler ApiRoutes::signedIn(DevResponse (ApiRoutes::*handler)(const DevRequest &, const Caller &))
{
    return signedInRoute(m_store, this, handler);
}

std::optional<DevResponse> ApiRoutes::authenticate(AccountStore &store, const DevRequest &request,
                                                   Caller *caller)
{
    // Returns nullopt only after both caller fields are set. Otherwise it returns the 401 to send.
    // A missing token, each non-valid token state and a vanished account each get their own
    // wording, and only the expired case carries an error code.
    const std::optional<QByteArray> token = request.bearerToken();
    if (!token)
        return DevResponse::error(401, DevText{QStringLiteral("Please sign in to continue."), QStringLiteral("Үргэлжлүүлэхийн тулд нэвтэрнэ үү.")});
    AccountStore::TokenState state;
    caller->session = store.sessionForAccessToken(*token, &state);
    switch (state) {
    case AccountStore::TokenState::valid:
        break;
    case AccountStore::TokenState::expired:
        return DevResponse::error(401, DevText{QStringLiteral("Access token expired."), QStringLiteral("Нэвтрэлтийн хугацаа дууссан байна.")},
                                  QStringLiteral("TOKEN_EXPIRED"));
    case AccountStore::TokenState::revoked:
        return DevResponse::error(401, DevText{QStringLiteral("This device was signed out. Please sign in again."), QStringLiteral("Энэ төхөөрөмжийг бүртгэлээс гаргасан байна. Дахин нэвтэрнэ үү.")});
    case AccountStore::TokenState::unknown:
        return DevResponse::error(401, DevText{QStringLiteral("Your session has ended. Please sign in again."), QStringLiteral("Таны нэвтрэлт дууссан байна. Дахин нэвтэрнэ үү.")});
    }
    // A valid session whose user id no longer resolves to an account gets the same 401 as an
    // unknown token.
    caller->account = store.accountById(caller->session->userId);
    if (!caller->account)
        return DevResponse::error(401, DevText{QStringLiteral("Your session has ended. Please sign in again."), QStringLiteral("Таны нэвтрэлт дууссан байна. Дахин нэвтэрнэ үү.")});
    return std::nullopt;
}

DevResponse ApiRoutes::tokenAnswer(int status, const DevAccount &account, const QString &deviceId,
                                   const IssuedTokens &tokens) const
{
    // expires_in reports the store's current access TTL, read at answer time. refresh_token and
    // device_id are added only when non-empty.
    QJsonObject answer{
        {QStringLiteral("access_token"), tokens.access},
        {QStringLiteral("token_type"), QStringLiteral("Bearer")},
        {QStringLiteral("expires_in"), qint64(m_store.accessTtl().count())},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), account.id},
                                             {QStringLiteral("email"), account.email}}},
    };
    if (!tokens.refresh.isEmpty())
        answer.insert(QStringLiteral("refresh_token"), tokens.refresh);
    if (!deviceId.isEmpty())
        answer.insert(QStringLiteral("device_id"), deviceId);
    return DevResponse::json(status, answer);
}

DevResponse ApiRoutes::login(const DevRequest &request)
{
    const QJsonObject body = request.json();
    const QString email = field(body, "email");
    const QString password = field(body, "password");
    const QString deviceId = field(body, "device_id");
    // Only the email is trimmed for this emptiness check. The password is checked and used exactly
    // as sent.
    if (email.trimmed().isEmpty() || password.isEmpty())
        return DevResponse::error(422, DevText{QStringLiteral("Email and password are required."), QStringLiteral("Имэйл болон нууц үгээ оруулна уу.")});
    DevAccount *account = m_store.accountByEmail(email);
    // An unknown email and a wrong password get the same 401.
    if (!account || !m_store.verifyPassword(*account, password))
        return DevResponse::error(401, DevText{QStringLiteral("Invalid email or password."), QStringLiteral("Имэйл эсвэл нууц үг буруу байна.")});
    // A maxDevices of zero or less means no limit. The caller's own device id is left out of the
    // count, so signing in again from a device already present passes. For example, with a limit
    // of 2 and sessions on A and B, a login from A counts 1 and passes, while one from C counts 2
    // and gets 409.
    if (account->maxDevices > 0
        && otherDevices(m_store.sessionsOf(account->id), deviceId, false) >= account->maxDevices)
        return deviceLimit();
    const IssuedTokens tokens =
        m_store.startSession(*account, deviceId, field(body, "device_name"), field(body, "platform"));
    m_store.save();
    return tokenAnswer(200, *account, deviceId, tokens);
}

DevResponse ApiRoutes::registerAccount(const DevRequest &request)
{
    const QJsonObject body = request.json();
    const QString email = field(body, "email");
    const QString password = field(body, "password");
    const QString deviceId = field(body, "device_id");
    if (!plausibleEmail(email))
        return DevResponse::error(422, DevText{QStringLiteral("Enter a valid email address."), QStringLiteral("Зөв имэйл хаяг оруулна уу.")});
    if (password.size() < minimumPasswordLength)
        return passwordTooShort();
    // Format and length are checked before the lookup. A new account starts a session at once,
    // with no device-limit check.
    if (m_store.accountByEmail(email))
        return DevResponse::error(409, DevText{QStringLiteral("This email is already registered."), QStringLiteral("Энэ имэйл бүртгэлтэй байна.")},
                                  QStringLiteral("EMAIL_TAKEN"));
    const DevAccount &account = m_store.createAccount(email, password);
    const IssuedTokens tokens =
        m_store.startSession(account, deviceId, field(body, "device_name"), field(body, "platform"));
    m_store.save();
    return tokenAnswer(201, account, deviceId, tokens);
}

DevResponse ApiRoutes::refresh(const DevRequest &request)
{
    const QJsonObject body = request.json();
    DevSession *session = nullptr;
    // On success, rotate also sets `session`. Any refresh token it does not accept gets this 401.
    const std::optional<IssuedTokens> tokens = m_store.rotate(field(body, "refresh_token"), &session);
    if (!tokens)
        return DevResponse::error(401, DevText{QStringLiteral("Session expired. Please sign in again."), QStringLiteral("Нэвтрэлтийн хугацаа дууссан. Дахин нэвтэрнэ үү.")});
    const QString deviceId = field(body, "device_id");
    // A non-empty device_id replaces the session's device id before saving, and that id is the one
    // reported back.
    if (!deviceId.isEmpty())
        session->deviceId = deviceId;
    m_store.save();
    // The store has already been saved by the time the account is looked up.
    const DevAccount *account = m_store.accountById(session->userId);
    if (!account)
        return DevResponse::error(401, DevText{QStringLiteral("Session expired. Please sign in again."), QStringLiteral("Нэвтрэлтийн хугацаа дууссан. Дахин нэвтэрнэ үү.")});
    return tokenAnswer(200, *account, session->deviceId, *tokens);
}

DevResponse ApiRoutes::logout(const DevRequest &request)
{
    // The refresh token itself proves the session; unknown tokens are accepted silently.
    if (DevSession *session = m_store.sessionForRefreshToken(field(request.json(), "refresh_token"))) {
        m_store.revoke(*session);
        m_store.save();
    }
    return ok(DevText{QStringLiteral("Signed out."), QStringLiteral("Гарлаа.")});
}

DevResponse ApiRoutes::forgotPassword(const DevRequest &request)
{
    const QString email = field(request.json(), "email");
    if (!plausibleEmail(email))
        return DevResponse::error(422, DevText{QStringLiteral("Enter a valid email address."), QStringLiteral("Зөв имэйл хаяг оруулна уу.")});
    // The answer is the same whether or not the account exists.
    if (const DevAccount *account = m_store.accountByEmail(email)) {
        const QString code = m_store.issueResetCode(account->email);
        // No mail is sent. The code only reaches this log line and whatever reads it back from the
        // store.
        m_log(QStringLiteral("mail to %1: password reset code %2").arg(account->email, code));
    }
    return ok(DevText{QStringLiteral("If this email is registered, a 6-digit code has been sent."), QStringLiteral("Энэ имэйл бүртгэлтэй бол 6 оронтой код илгээлээ.")});
}

DevResponse ApiRoutes::resetPassword(const DevRequest &request)
{
    const QJsonObject body = request.json();
    const QString password = field(body, "password");
    // The length check comes first, so a short password is refused before the email or code is
    // examined.
    if (password.size() < minimumPasswordLength)
        return passwordTooShort();
    DevAccount *account = m_store.accountByEmail(field(body, "email"));
    // An unknown email and a rejected code get the same 400 with INVALID_CODE.
    if (!account || !m_store.consumeResetCode(account->email, field(body, "code")))
        return DevResponse::error(400, DevText{QStringLiteral("The code is invalid or has expired."), QStringLiteral("Код буруу эсвэл хугацаа нь дууссан байна.")},
                                  QStringLiteral("INVALID_CODE"));
    m_store.setPassword(*account, password);
    // After the password changes, every session of the account is revoked, so each device must
    // sign in again.
    m_store.revokeAllOf(account->id);
    m_store.save();
    return ok(DevText{QStringLiteral("Password updated."), QStringLiteral("Нууц үг шинэчлэгдлээ.")});
}

DevResponse ApiRoutes::deleteUser(const DevRequest &request, const Caller &caller)
{
    // The path id must equal the caller's own account id. Next, the body must carry the current
    // password, even though the token is already valid.
    if (request.params.value(0) != caller.account->id)
        return DevResponse::error(403, DevText{QStringLiteral("You can only delete your own account."), QStringLiteral("Та зөвхөн өөрийн бүртгэлийг устгах боломжтой.")});
    if (!m_store.verifyPassword(*caller.account, field(request.json(), "password")))
        return DevResponse::error(401, DevText{QStringLiteral("Incorrect password."), QStringLiteral("Нууц үг буруу байна.")});
    m_store.removeAccount(caller.account->id);
    m_store.save();
    return ok(DevText{QStringLiteral("Account deleted."), QStringLiteral("Бүртгэл устгагдлаа.")});
}

DevResponse ApiRoutes::sessions(const DevRequest &request, const Caller &caller)
{
    QJsonArray data;
    // Lists each session the store returns for the account, in the store's order, as toApiJson
    // renders it.
    for (const DevSession *session : m_store.sessionsOf(caller.account->id))
        data.append(session->toApiJson());
    return DevResponse::json(200, QJsonObject{{QStringLiteral("data"), data}});
}

DevResponse ApiRoutes::revokeSession(const DevRequest &request, const Caller &caller)
{
    // A session that belongs to another account gets the same 404 as a missing one.
    DevSession *session = m_store.sessionById(request.params.value(0));
    if (!session || session->userId != caller.account->id)
        return DevResponse::error(404, DevText{QStringLiteral("Session not found."), QStringLiteral("Төхөөрөмж олдсонгүй.")});
    m_store.revoke(*session);
    m_store.save();
    return ok(DevText{QStringLiteral("Session revoked."), QStringLiteral("Төхөөрөмжийг гаргалаа.")});
}

DevResponse ApiRoutes::entitlement(const DevRequest &request, const Caller &caller)
{
    return DevResponse::json(
        200, QJsonObject{{QStringLiteral("entitlement"),
                          entitlementJson(*caller.account, QDateTime::currentDateTimeUtc())}});
}

DevResponse ApiRoutes::servers(const DevRequest &request, const Caller &caller)
{
    QJsonArray all;
    // The catalogue objects are collected in store order, and pagedList then applies the request's
    // query to them.
    for (const DevServerEntry &server : m_store.servers())
        all.append(server.catalogue);
    return pagedList(all, request.query);
}

QList<std::pair<QString, QString>> ApiRoutes::Tunnel::linkParameters() const
{
    // The order is encryption, then security, then, with a public key, sni, fp, pbk, sid and flow
    // if set, and type last. Without a key the result is encryption=none, security=none, type=tcp.
    QList<std::pair<QString, QString>> parameters{{QStringLiteral("encryption"), QStringLiteral("none")}};
    if (realityPublicKey.isEmpty()) {
        parameters.append({QStringLiteral("security"), QStringLiteral("none")});
    } else {
        parameters.append({{QStringLiteral("security"), QStringLiteral("reality")},
                           {QStringLiteral("sni"), realityServerName},
                           {QStringLiteral("fp"), QStringLiteral("chrome")},
                           {QStringLiteral("pbk"), realityPublicKey},
                           {QStringLiteral("sid"), realityShortId}});
        if (!flow.isEmpty())
            parameters.append({QStringLiteral("flow"), flow});
    }
    parameters.append({QStringLiteral("type"), QStringLiteral("tcp")});
    return parameters;
}

QString ApiRoutes::shareLink(const QString &userId, const QString &remark) const
{
    // A host containing a colon is taken as IPv6 and bracketed, so ::1 becomes [::1].
    const QString host = m_tunnel.host.contains(QLatin1Char(':'))
        ? QStringLiteral("[%1]").arg(m_tunnel.host)
        : m_tunnel.host;
    QStringList query;
    for (const auto &[key, value] : m_tunnel.linkParameters())
        query.append(key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return QStringLiteral("vless://%1@%2:%3?%4#%5")
        .arg(userId, host, QString::number(m_tunnel.port), query.join(QLatin1Char('&')),
             QString::fromLatin1(QUrl::toPercentEncoding(remark)));
}

DevResponse ApiRoutes::vpnConfig(const DevRequest &request, const Caller &caller)
{
    const DevAccount &account = *caller.account;
    // A lapsed plan and a VPN device limit of zero or less get the same 403 with NO_ACTIVE_PLAN.
    if (!account.planActive(QDateTime::currentDateTimeUtc()) || account.vpnDeviceLimit <= 0)
        return DevResponse::error(403, DevText{QStringLiteral("No active plan."), QStringLiteral("Идэвхтэй багц байхгүй байна.")},
                                  QStringLiteral("NO_ACTIVE_PLAN"));
    DevSession &session = *caller.session;
    // The device check runs only while this session has not yet enabled VPN. Later calls from it
    // skip the check. The count covers only other devices that already have VPN on. For example,
    // with a limit of 1 and one such device, the count is 1 ≥ 1 and the answer is 409.
    if (!session.vpnEnabled) {
        if (otherDevices(m_store.sessionsOf(account.id), session.deviceId, true)
            >= account.vpnDeviceLimit)
            return deviceLimit();
        session.vpnEnabled = true;
        m_store.save();
    }
    QJsonObject params;
    // The entries' params carry every link parameter except encryption.
    for (const auto &[key, value] : m_tunnel.linkParameters()) {
        if (key != QLatin1String("encryption"))
            params.insert(key, value);
    }
    QJsonArray servers;
    for (const DevServerEntry &server : m_store.servers()) {
        // Without REALITY parameters the tunnel speaks plain VLESS (Debian's v2ray has no
        // REALITY); the entries keep the production protocol name either way, so that the
        // client treats them as connectable.
        servers.append(QJsonObject{
            {QStringLiteral("server_id"), server.id},
            {QStringLiteral("name"), server.name},
            {QStringLiteral("location"), server.location},
            {QStringLiteral("protocol"), QStringLiteral("vless-reality")},
            {QStringLiteral("host"), m_tunnel.host},
            {QStringLiteral("port"), m_tunnel.port},
            {QStringLiteral("public_key"), m_tunnel.realityPublicKey},
            {QStringLiteral("params"), params},
            {QStringLiteral("link"), shareLink(account.id, QStringLiteral("Tovra ") + server.name)},
        });
    }
    // uuid is the account id, the same value that stands before the @ in every link.
    return DevResponse::json(200, QJsonObject{{QStringLiteral("uuid"), account.id},
                                              {QStringLiteral("device_limit"), account.vpnDeviceLimit},
                                              {QStringLiteral("servers"), servers}});
}
