/*
 * Keeps the development service's accounts, device sessions, server list and password-reset codes,
 * loading them from a seed file or a saved state file and writing them back on save(). open() must
 * come first: it initialises libsodium, reads servers from the seed each time, and takes accounts
 * from state.json if present, else from the seed. Passwords are stored as libsodium pwhash
 * strings; tokens and reset codes are random, and only their SHA-256 hex digests are stored, so
 * lookups hash the presented value and compare digests. Reset codes live in memory only.
 */
#include "account_store.h"

#include "state_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>

#include <sodium.h>

namespace {

QByteArray digest(const QByteArray &secret)
{
    // Hex SHA-256, 64 characters; equal inputs give equal digests, which is how tokens and codes
    // are found without keeping them.
    return QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex();
}

QString randomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // 32 bytes, filled as 8 quint32 words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    // Base64url without padding: 32 bytes become 43 characters, usable in headers and URLs as they
    // are.
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A client names its device; a long name is cut rather than stored whole.
constexpr qsizetype maxDeviceTextLength = 100;

QString normalisedEmail(const QString &email)
{
    // Storage and lookups both go through this, so addresses differing only in case or surrounding
    // spaces name one account and one reset code.
    return email.trimmed().toLower();
}

} // namespace

QJsonObject DevSession::toApiJson() const
{
    // The fields a client may see; save() adds the user id, digests and access expiry on top of
    // this for disk.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("device_id"), deviceId},
        {QStringLiteral("device_name"), deviceName},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("active"), active},
        {QStringLiteral("vpn_enabled"), vpnEnabled},
        {QStringLiteral("created_at"), timeValue(createdAt)},
        {QStringLiteral("last_used_at"), timeValue(lastUsedAt)},
        {QStringLiteral("expires_at"), timeValue(expiresAt)},
        {QStringLiteral("revoked_at"), timeValue(revokedAt)},
    };
}

bool AccountStore::open(const QString &dataDir, const QString &seedPath, QString *error)
{
    // Has to succeed before any crypto_pwhash call.
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium failed to initialise");
        return false;
    }
    QFile seedFile(seedPath);
    if (!seedFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the seed file %1").arg(seedPath);
        return false;
    }
    // Unparsable JSON gives an empty object, and with it no servers and no seed accounts.
    const QJsonObject seed = QJsonDocument::fromJson(seedFile.readAll()).object();
    // Servers come from the seed on every open, even when saved state supplies the accounts.
    for (const QJsonValue &value : seed.value(QLatin1String("servers")).toArray()) {
        const QJsonObject server = value.toObject();
        m_servers.append(DevServerEntry{server, server.value(QLatin1String("id")).toString(),
                                        server.value(QLatin1String("name")).toString(),
                                        server.value(QLatin1String("location")).toString()});
    }

    m_statePath = dataDir + QStringLiteral("/state.json");
    // An existing state file wins; seed accounts are read only on a first start and saved at once,
    // so the next open takes the state path.
    if (QFile::exists(m_statePath))
        return loadState(m_statePath, error);
    if (!loadSeedAccounts(seed.value(QLatin1String("accounts")).toArray(), error))
        return false;
    save();
    return true;
}

bool AccountStore::loadSeedAccounts(const QJsonArray &accounts, QString *error)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue &value : accounts) {
        const QJsonObject seed = value.toObject();
        DevAccount account;
        account.id = seed.value(QLatin1String("id")).toString();
        account.email = normalisedEmail(seed.value(QLatin1String("email")).toString());
        const QString password = seed.value(QLatin1String("password")).toString();
        // A single incomplete seed account makes the whole open fail.
        if (account.id.isEmpty() || account.email.isEmpty() || password.isEmpty()) {
            *error = QStringLiteral("a seed account lacks id, email or password");
            return false;
        }
        account.passwordHash = hashPassword(password);
        // plan_days may be negative for a plan already over; it is clamped to ±36500 days, and 30
        // gives an expiry 30 × 86400 s from now. Missing or non-numeric leaves the expiry invalid,
        // which planActive reads as no plan.
        if (seed.value(QLatin1String("plan_days")).isDouble())
            account.planExpiresAt = now.addSecs(qint64(
                std::clamp(seed.value(QLatin1String("plan_days")).toDouble(), -36500.0, 36500.0) * 24 * 3600));
        account.addon = seed.value(QLatin1String("addon")).toBool();
        account.vpnDeviceLimit = seed.value(QLatin1String("vpn_device_limit")).toInt();
        account.maxDevices = seed.value(QLatin1String("max_devices")).toInt();
        m_accounts.push_back(account);

        // Devices that are already signed in elsewhere (their tokens are never handed out).
        for (const QJsonValue &other : seed.value(QLatin1String("other_devices")).toArray()) {
            // Each such device gets a live session with no digests, so no token ever matches it,
            // yet it counts among the account's sessions; it looks created and last used an hour
            // ago and expires one refresh lifetime from now.
            DevSession session;
            session.id = newId();
            session.userId = account.id;
            session.deviceId = other.toObject().value(QLatin1String("device_id")).toString();
            session.deviceName = other.toObject().value(QLatin1String("device_name")).toString();
            session.platform = other.toObject().value(QLatin1String("platform")).toString();
            session.vpnEnabled = other.toObject().value(QLatin1String("vpn_enabled")).toBool();
            session.createdAt = session.lastUsedAt = now.addSecs(-3600);
            session.expiresAt = now.addSecs(m_settings.refreshTtl.count());
            m_sessions.push_back(session);
        }
    }
    return true;
}

bool AccountStore::loadState(const QString &path, QString *error)
{
    const std::optional<QJsonObject> read = readStateFile(path, error);
    if (!read)
        return false;
    const QJsonObject &state = *read;
    // Keys match what save() writes; a missing field reads as an empty string, false or 0.
    for (const QJsonValue &value : state.value(QLatin1String("accounts")).toArray()) {
        const QJsonObject json = value.toObject();
        DevAccount account;
        account.id = json.value(QLatin1String("id")).toString();
        account.email = json.value(QLatin1String("email")).toString();
        account.passwordHash = json.value(QLatin1String("password_hash")).toString();
        account.planExpiresAt = readTime(json.value(QLatin1String("plan_expires_at")));
        account.addon = json.value(QLatin1String("addon")).toBool();
        account.vpnDeviceLimit = json.value(QLatin1String("vpn_device_limit")).toInt();
        account.maxDevices = json.value(QLatin1String("max_devices")).toInt();
        m_accounts.push_back(account);
    }
    for (const QJsonValue &value : state.value(QLatin1String("sessions")).toArray()) {
        const QJsonObject json = value.toObject();
        DevSession session;
        session.id = json.value(QLatin1String("id")).toString();
        session.userId = json.value(QLatin1String("user_id")).toString();
        session.deviceId = json.value(QLatin1String("device_id")).toString();
        session.deviceName = json.value(QLatin1String("device_name")).toString();
        session.platform = json.value(QLatin1String("platform")).toString();
        session.active = json.value(QLatin1String("active")).toBool();
        session.vpnEnabled = json.value(QLatin1String("vpn_enabled")).toBool();
        session.createdAt = readTime(json.value(QLatin1String("created_at")));
        session.lastUsedAt = readTime(json.value(QLatin1String("last_used_at")));
        session.expiresAt = readTime(json.value(QLatin1String("expires_at")));
        session.revokedAt = readTime(json.value(QLatin1String("revoked_at")));
        // Digests are ASCII hex, so Latin-1 gives back the exact bytes digest() produced.
        session.refreshDigest = json.value(QLatin1String("refresh_digest")).toString().toLatin1();
        session.accessDigest = json.value(QLatin1String("access_digest")).toString().toLatin1();
        session.accessExpiresAt = readTime(json.value(QLatin1String("access_expires_at")));
        m_sessions.push_back(session);
    }
    return true;
}

void AccountStore::save()
{
    QJsonArray accounts;
    for (const DevAccount &account : m_accounts) {
        accounts.append(QJsonObject{
            {QStringLiteral("id"), account.id},
            {QStringLiteral("email"), account.email},
            {QStringLiteral("password_hash"), account.passwordHash},
            {QStringLiteral("plan_expires_at"), timeValue(account.planExpiresAt)},
            {QStringLiteral("addon"), account.addon},
            {QStringLiteral("vpn_device_limit"), account.vpnDeviceLimit},
            {QStringLiteral("max_devices"), account.maxDevices},
        });
    }
    QJsonArray sessions;
    for (const DevSession &session : m_sessions) {
        // Starts from the client view and adds the private fields, under the same keys loadState
        // reads.
        QJsonObject json = session.toApiJson();
        json.insert(QStringLiteral("user_id"), session.userId);
        json.insert(QStringLiteral("refresh_digest"), QString::fromLatin1(session.refreshDigest));
        json.insert(QStringLiteral("access_digest"), QString::fromLatin1(session.accessDigest));
        json.insert(QStringLiteral("access_expires_at"), timeValue(session.accessExpiresAt));
        sessions.append(json);
    }
    // The whole state is rewritten on every call.
    writeStateFile(m_statePath, QJsonObject{{QStringLiteral("accounts"), accounts},
                                            {QStringLiteral("sessions"), sessions}});
}

QString AccountStore::hashPassword(const QString &password) const
{
    const QByteArray utf8 = password.toUtf8();
    // The encoded string holds algorithm, limits and salt alongside the hash, so verifying needs
    // nothing else.
    char hash[crypto_pwhash_STRBYTES];
    // fastHash swaps in libsodium's minimum limits; hashes made under either setting still verify,
    // since the limits travel in the string.
    const unsigned long long ops = m_settings.fastHash ? crypto_pwhash_OPSLIMIT_MIN
                                                       : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = m_settings.fastHash ? crypto_pwhash_MEMLIMIT_MIN
                                           : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // A failure here means the memory for the hash could not be had, and the process aborts.
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), ops, mem) != 0)
        qFatal("password hashing ran out of memory");
    return QString::fromLatin1(hash);
}

bool AccountStore::verifyPassword(const DevAccount &account, const QString &password) const
{
    const QByteArray hash = account.passwordHash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    // 0 means a match; a wrong password or a malformed stored hash gives false.
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

DevAccount *AccountStore::accountByEmail(const QString &email)
{
    // Linear search over all accounts, comparing the normalised address.
    const QString wanted = normalisedEmail(email);
    for (DevAccount &account : m_accounts) {
        if (account.email == wanted)
            return &account;
    }
    return nullptr;
}

DevAccount *AccountStore::accountById(const QString &id)
{
    for (DevAccount &account : m_accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

DevAccount &AccountStore::createAccount(const QString &email, const QString &password)
{
    DevAccount account;
    account.id = newId();
    account.email = normalisedEmail(email);
    account.passwordHash = hashPassword(password);
    account.vpnDeviceLimit = 2; // takes effect once a plan is bought
    m_accounts.push_back(account);
    // back() of a std::list stays valid while further accounts are added.
    return m_accounts.back();
}

void AccountStore::setPassword(DevAccount &account, const QString &password)
{
    account.passwordHash = hashPassword(password);
}

void AccountStore::removeAccount(const QString &id)
{
    // The account's sessions go with it, so none of its tokens finds a session afterwards.
    m_accounts.remove_if([&](const DevAccount &account) { return account.id == id; });
    m_sessions.remove_if([&](const DevSession &session) { return session.userId == id; });
}

IssuedTokens AccountStore::issueTokens(DevSession &session, bool newRefreshToken)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // With no new refresh token the refresh field stays empty, and the session's refresh digest
    // and expiry are left as they were.
    const IssuedTokens tokens{randomToken(), newRefreshToken ? randomToken() : QString()};
    session.accessDigest = digest(tokens.access.toLatin1());
    // With the default 900 s, an access token expires 15 minutes after issue.
    session.accessExpiresAt = now.addSecs(m_settings.accessTtl.count());
    if (newRefreshToken) {
        session.refreshDigest = digest(tokens.refresh.toLatin1());
        // A new refresh token restarts the session's lifetime, 30 days by default.
        session.expiresAt = now.addSecs(m_settings.refreshTtl.count());
    }
    session.lastUsedAt = now;
    return tokens;
}

IssuedTokens AccountStore::startSession(const DevAccount &account, const QString &deviceId,
                                        const QString &deviceName, const QString &platform)
{
    // An empty device id replaces nothing, so each such sign-in adds another session.
    if (!deviceId.isEmpty()) {
        m_sessions.remove_if([&](const DevSession &session) {
            return session.userId == account.id && session.deviceId == deviceId;
        });
    }
    DevSession session;
    session.id = newId();
    session.userId = account.id;
    session.deviceId = deviceId;
    // A 250-character name is kept as its first 100 characters.
    session.deviceName = deviceName.left(maxDeviceTextLength);
    session.platform = platform.left(maxDeviceTextLength);
    session.createdAt = QDateTime::currentDateTimeUtc();
    m_sessions.push_back(session);
    // Tokens are issued on the stored copy, so its digests are what later lookups compare with.
    return issueTokens(m_sessions.back());
}

DevSession *AccountStore::sessionForAccessToken(const QByteArray &token, TokenState *state)
{
    // The presented token is hashed once and compared with each session's access digest.
    const QByteArray wanted = digest(token);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (DevSession &session : m_sessions) {
        if (session.accessDigest != wanted)
            continue;
        // A matching session that is revoked or ended reports revoked before the expiry test, so a
        // signed-out device learns why even after its access token lapsed.
        if (!session.isLive(now)) {
            *state = TokenState::revoked;
            return nullptr;
        }
        // <= makes a token expired at its exact expiry instant.
        if (session.accessExpiresAt <= now) {
            *state = TokenState::expired;
            return nullptr;
        }
        // Only a successful check counts as use.
        session.lastUsedAt = now;
        *state = TokenState::valid;
        return &session;
    }
    *state = TokenState::unknown;
    return nullptr;
}

DevSession *AccountStore::sessionForRefreshToken(const QString &refreshToken)
{
    if (refreshToken.isEmpty())
        return nullptr;
    const QByteArray wanted = digest(refreshToken.toLatin1());
    for (DevSession &session : m_sessions) {
        // The session is returned even when revoked or expired; rotate() tests isLive itself.
        if (session.refreshDigest == wanted)
            return &session;
    }
    return nullptr;
}

std::optional<IssuedTokens> AccountStore::rotate(const QString &refreshToken, DevSession **found)
{
    DevSession *session = sessionForRefreshToken(refreshToken);
    // A dead or unknown session gives nothing and leaves *found untouched.
    if (!session || !session->isLive(QDateTime::currentDateTimeUtc()))
        return std::nullopt;
    *found = session;
    // With rotation the refresh digest is overwritten, so the old refresh token matches no session
    // any more.
    return issueTokens(*session, m_settings.rotateRefreshTokens);
}

DevSession *AccountStore::sessionById(const QString &id)
{
    for (DevSession &session : m_sessions) {
        if (session.id == id)
            return &session;
    }
    return nullptr;
}

// Pointers into the list, valid until their session is removed.
QList<DevSession *> AccountStore::sessionsOf(const QString &userId)
{
    QList<DevSession *> result;
    for (DevSession &session : m_sessions) {
        if (session.userId == userId)
            result.append(&session);
    }
    return result;
}

void AccountStore::revoke(DevSession &session)
{
    // The digests stay, so that the signed-out device learns why its tokens stopped working;
    // neither token passes isLive() any more.
    session.active = false;
    // revokedAt being set keeps isLive false even if active were switched back on.
    session.vpnEnabled = false;
    session.revokedAt = QDateTime::currentDateTimeUtc();
}

void AccountStore::revokeAllOf(const QString &userId)
{
    for (DevSession *session : sessionsOf(userId)) {
        // Sessions already revoked are skipped, so their revokedAt keeps the first revocation
        // time.
        if (session->active)
            revoke(*session);
    }
}

void AccountStore::expireAccessTokens(const QString &userId)
{
    // One second in the past, so the <= test in sessionForAccessToken fails them at once, while
    // qMin leaves any earlier expiry as it was. An empty userId expires every session's access
    // token.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (DevSession &session : m_sessions) {
        if (userId.isEmpty() || session.userId == userId)
            session.accessExpiresAt = qMin(session.accessExpiresAt, past);
    }
}

QString AccountStore::issueResetCode(const QString &email)
{
    // bounded gives 0 to 999999, padded to six digits: 4217 becomes "004217".
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6,
                                                  10, QLatin1Char('0'));
    // insert replaces any pending code for the address, so only the newest code works and its
    // attempts start again at 5.
    m_resetCodes.insert(normalisedEmail(email),
                        ResetCode{digest(code.toLatin1()),
                                  QDateTime::currentDateTimeUtc().addSecs(15 * 60), 5, code});
    return code;
}

bool AccountStore::consumeResetCode(const QString &email, const QString &code)
{
    const auto it = m_resetCodes.find(normalisedEmail(email));
    if (it == m_resetCodes.end())
        return false;
    if (it->expiresAt <= QDateTime::currentDateTimeUtc()) {
        m_resetCodes.erase(it);
        return false;
    }
    // Surrounding spaces are ignored; a match removes the code, so it works only once.
    if (it->digest == digest(code.trimmed().toLatin1())) {
        m_resetCodes.erase(it);
        return true;
    }
    // Each wrong code costs an attempt, and the fifth wrong one removes the code; an expired code
    // is removed on its next use above.
    if (--it->attemptsLeft <= 0)
        m_resetCodes.erase(it);
    return false;
}

bool AccountStore::expireResetCode(const QString &email)
{
    const auto it = m_resetCodes.find(normalisedEmail(email));
    if (it == m_resetCodes.end())
        return false;
    // One second back, so the <= test in consumeResetCode rejects it and removes it on its next
    // use.
    it->expiresAt = QDateTime::currentDateTimeUtc().addSecs(-1);
    return true;
}

std::optional<QString> AccountStore::lastResetCode(const QString &email) const
{
    // A code stays readable until it is consumed, removed or replaced, even after it expired.
    const auto it = m_resetCodes.constFind(normalisedEmail(email));
    if (it == m_resetCodes.constEnd())
        return std::nullopt;
    return it->plain;
}
