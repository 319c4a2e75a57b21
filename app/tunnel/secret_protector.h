#pragma once

#include <QByteArray>
#include <QString>

// Protects small secrets (the session tokens) at rest for the current user. On Windows this is DPAPI
// bound to the user's logon; elsewhere an authenticated secretbox under a random 32-byte key kept in
// keyDirectory/"secret.key", created on first use and readable by the owner only. Tampered data, data
// made under another key and a key file that is not private are refused with TunnelError.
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

    static QString keyFileName() { return QStringLiteral("secret.key"); }

private:
#ifndef Q_OS_WIN
    const QByteArray &key();

    QString m_keyDirectory;
    QByteArray m_key; // loaded once, wiped on destruction
#endif
};
