#pragma once

#include <QByteArray>
#include <QString>

// Protects small secrets (the session tokens) at rest for the current user and profile, under a
// random 32-byte key kept in keyDirectory/"secret.key" and created on first use. On Windows the key
// is DPAPI's additional entropy (DPAPI binds the data to the user's logon); elsewhere it is the key
// of an authenticated secretbox and readable by the owner only. Tampered data, data made under
// another key and a key file that is not private are refused with TunnelError. Forgetting the key
// makes everything protected so far unreadable; the next protection creates a new key.
class SecretProtector
{
public:
    // keyDirectory empty: the per-user data directory (AppPaths::dataDir()).
    explicit SecretProtector(QString keyDirectory = {});
    ~SecretProtector();
    SecretProtector(const SecretProtector &) = delete;
    SecretProtector &operator=(const SecretProtector &) = delete;

    QByteArray protect(const QByteArray &plain);
    QByteArray unprotect(const QByteArray &protectedBytes);
    // Deletes the key file (nothing to do when there is none) and the key held in memory.
    void forgetKey();

    static QString keyFileName() { return QStringLiteral("secret.key"); }

private:
    const QByteArray &key();
    void wipeKey();

    QString m_keyDirectory;
    QByteArray m_key; // loaded once, wiped on destruction
};
