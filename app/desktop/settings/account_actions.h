#pragma once

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthCubit;
class CubitBase;
class PreferencesStore;
class VpnCubit;

// What the profile does to the account: the name it shows (one the user saved on this computer,
// else one made from the e-mail), signing out and deleting the account in their fixed order.
class AccountActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY displayNameChanged)

public:
    // The preferences key of the saved names: a JSON object from account id to name.
    static constexpr auto kNamesKey = "profile_names";

    AccountActions(VpnCubit &vpn, AuthCubit &auth, CubitBase &locale, PreferencesStore &store,
                   QObject *parent = nullptr);

    // Runs between the disconnect and the sign-out, and after a deletion: empties the wallet.
    void setWalletReset(std::function<void()> reset) { m_resetWallet = std::move(reset); }

    QString displayName() const;
    QString initials() const;
    // Keeps the name for this account on this computer; an empty one goes back to the e-mail's.
    Q_INVOKABLE bool saveDisplayName(const QString &name);

    // Disconnects and waits, empties the wallet, then ends the session.
    QCoro::Task<> signOut();
    // Nothing when the account is gone, else the message for the dialog.
    QCoro::Task<std::optional<QString>> deleteAccount(QString password);

    // For QML: signing out reports through the session state; the deletion yields the message,
    // empty on success.
    Q_INVOKABLE void requestSignOut() { signOut(); }
    Q_INVOKABLE QCoro::QmlTask requestDeleteAccount(const QString &password);

Q_SIGNALS:
    void displayNameChanged();

private:
    QString savedName(const QString &userId) const;
    // An empty name forgets the account's.
    bool storeName(const QString &userId, const QString &name);
    QCoro::Task<QString> deletionMessage(QString password);

    VpnCubit &m_vpn;
    AuthCubit &m_auth;
    PreferencesStore &m_store;
    std::function<void()> m_resetWallet;
};
