#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <chrono>
#include <list>
#include <optional>

struct DevAccount
{
    QString id; // also the account's VLESS user id
    QString email;
    QString passwordHash;
    QDateTime planExpiresAt; // invalid: the account never had a plan
    bool addon = false;
    int vpnDeviceLimit = 0;
    int maxDevices = 0; // devices that may be signed in at once; 0: no limit

    bool planActive(const QDateTime &now) const
    {
        return planExpiresAt.isValid() && planExpiresAt > now;
    }
};

struct DevSession
{
    QString id;
    QString userId;
    QString deviceId;
    QString deviceName; // as the client named it: the computer's host name
    QString platform;   // the client's operating system and its version
    bool active = true;
    bool vpnEnabled = false;
    QDateTime createdAt;
    QDateTime lastUsedAt;
    QDateTime expiresAt;
    QDateTime revokedAt;
    // Only digests of the tokens are kept, in memory and on disk.
    QByteArray refreshDigest;
    QByteArray accessDigest;
    QDateTime accessExpiresAt;

    bool isLive(const QDateTime &now) const
    {
        return active && !revokedAt.isValid() && expiresAt > now;
    }
    QJsonObject toApiJson() const;
};

struct DevServerEntry
{
    QJsonObject catalogue; // as /api/v1/servers lists it
    QString id;
    QString name;
    QString location;
};

struct IssuedTokens
{
    QString access;
    QString refresh; // empty when a refresh kept the refresh token
};

// Accounts, sessions and the server list of the development service, kept as JSON in the data
// directory so that a restart keeps accounts and sessions.
class AccountStore
{
public:
    struct Settings
    {
        std::chrono::seconds accessTtl{900};
        std::chrono::seconds refreshTtl{30 * 24 * 3600};
        bool fastHash = false; // libsodium's minimum limits, for tests
        bool rotateRefreshTokens = true; // false: a refresh answers without a new refresh token
    };

    explicit AccountStore(Settings settings) : m_settings(settings) {}

    // Reads the seed (servers always; accounts only when the data directory holds no state yet).
    bool open(const QString &dataDir, const QString &seedPath, QString *error);

    void setAccessTtl(std::chrono::seconds ttl) { m_settings.accessTtl = ttl; }
    std::chrono::seconds accessTtl() const { return m_settings.accessTtl; }
    void setRotateRefreshTokens(bool rotate) { m_settings.rotateRefreshTokens = rotate; }

    DevAccount *accountByEmail(const QString &email);
    DevAccount *accountById(const QString &id);
    bool verifyPassword(const DevAccount &account, const QString &password) const;
    DevAccount &createAccount(const QString &email, const QString &password);
    void setPassword(DevAccount &account, const QString &password);
    void removeAccount(const QString &id);

    // A fresh session for this device (replacing the device's earlier one) and its tokens.
    IssuedTokens startSession(const DevAccount &account, const QString &deviceId,
                              const QString &deviceName = {}, const QString &platform = {});
    enum class TokenState { valid, unknown, expired, revoked };
    DevSession *sessionForAccessToken(const QByteArray &token, TokenState *state);
    // Exchanges a live refresh token for a new pair, and the old refresh token stops working; or,
    // when refresh tokens do not rotate, for a new access token only.
    std::optional<IssuedTokens> rotate(const QString &refreshToken, DevSession **session);
    DevSession *sessionForRefreshToken(const QString &refreshToken);
    DevSession *sessionById(const QString &id);
    QList<DevSession *> sessionsOf(const QString &userId);
    void revoke(DevSession &session);
    void revokeAllOf(const QString &userId);
    void expireAccessTokens(const QString &userId = {});

    // Password recovery: a 6-digit code per e-mail, valid for 15 minutes and 5 attempts.
    QString issueResetCode(const QString &email);
    bool consumeResetCode(const QString &email, const QString &code);
    std::optional<QString> lastResetCode(const QString &email) const;
    // Ends the code's lifetime now; false when no code is pending for the address.
    bool expireResetCode(const QString &email);

    const QList<DevServerEntry> &servers() const { return m_servers; }

    // Writes the state file; call after every change.
    void save();

private:
    struct ResetCode
    {
        QByteArray digest;
        QDateTime expiresAt;
        int attemptsLeft = 5;
        QString plain; // only for the loopback admin call; never written to disk
    };

    QString hashPassword(const QString &password) const;
    IssuedTokens issueTokens(DevSession &session, bool newRefreshToken = true);
    bool loadState(const QString &path, QString *error);
    bool loadSeedAccounts(const QJsonArray &accounts, QString *error);

    Settings m_settings;
    QString m_statePath;
    std::list<DevAccount> m_accounts; // lists: handlers hold references across changes
    std::list<DevSession> m_sessions;
    QList<DevServerEntry> m_servers;
    QHash<QString, ResetCode> m_resetCodes;
};
