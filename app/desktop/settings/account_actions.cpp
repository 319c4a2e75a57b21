/*
 * Carries out the profile's account actions on top of the auth and VPN cubits. Display names saved
 * for each account live in one JSON object under a preference key, and the whole object is
 * rewritten on each change. Sign-out waits for the disconnect, runs the wallet reset hook, then
 * ends the session. Deletion asks the auth cubit first, and clears the wallet and the saved name
 * only when that succeeds.
 */
#include "desktop/settings/account_actions.h"

#include "core/log_categories.h"
#include "core/preferences_store.h"
#include "cubit/auth/auth_cubit.h"
#include "cubit/vpn/vpn_cubit.h"
#include "desktop/settings/account_names.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject readNames(const PreferencesStore &store)
{
    const auto stored = store.getString(QString::fromLatin1(AccountActions::kNamesKey));
    // A missing key, or text that does not parse as an object, reads as an empty object.
    return stored ? QJsonDocument::fromJson(stored->toUtf8()).object() : QJsonObject{};
}

} // namespace

AccountActions::AccountActions(VpnCubit &vpn, AuthCubit &auth, CubitBase &locale,
                               PreferencesStore &store, QObject *parent)
    : QObject(parent), m_vpn(vpn), m_auth(auth), m_store(store)
{
    // The e-mail or the account may change, and the fallback name has a language.
    connect(&auth, &CubitBase::stateChanged, this, &AccountActions::displayNameChanged);
    connect(&locale, &CubitBase::stateChanged, this, &AccountActions::displayNameChanged);
}

QString AccountActions::savedName(const QString &userId) const
{
    // An empty id, as when no one is signed in, is never looked up.
    return userId.isEmpty() ? QString() : readNames(m_store).value(userId).toString();
}

QString AccountActions::displayName() const
{
    const QString saved = savedName(m_auth.state().userId.value_or(QString()));
    // With no saved name, an e-mail such as "sam@mail" shows "sam"; with no e-mail either, the
    // translated "User" is shown.
    return !saved.isEmpty() ? saved : AccountNames::displayNameFromEmail(m_auth.email(), tr("User"));
}

QString AccountActions::initials() const
{
    return AccountNames::initialsOf(displayName());
}

bool AccountActions::storeName(const QString &userId, const QString &name)
{
    if (userId.isEmpty())
        return false;
    // The whole object is read, changed and written back; names of other accounts are kept as they
    // were read.
    QJsonObject names = readNames(m_store);
    if (name.isEmpty())
        names.remove(userId);
    else
        names.insert(userId, name);
    const bool written = m_store.write(QString::fromLatin1(kNamesKey),
                                       QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)));
    // The change is announced only after the store accepts it, so the shown name never runs ahead
    // of what is saved.
    if (written)
        Q_EMIT displayNameChanged();
    return written;
}

bool AccountActions::saveDisplayName(const QString &name)
{
    return storeName(m_auth.state().userId.value_or(QString()), name.trimmed());
}

QCoro::Task<> AccountActions::signOut()
{
    try {
        // Awaited, so the tunnel is down before the wallet is reset and the session ends.
        co_await m_vpn.disconnect();
    } catch (const std::exception &error) {
        // The session ends all the same; the tunnel's own teardown reports its failures.
        qCDebug(lcSession) << "AccountActions: disconnect before sign-out failed:" << error.what();
    }
    if (m_resetWallet)
        m_resetWallet();
    m_auth.signOut();
}

QCoro::Task<std::optional<QString>> AccountActions::deleteAccount(QString password)
{
    // The id is taken before the deletion, while the auth state still holds it.
    const QString userId = m_auth.state().userId.value_or(QString());
    std::optional<QString> message = co_await m_auth.deleteAccount(password);
    // A message means the deletion failed, so nothing on this computer is cleared.
    if (message)
        co_return message;
    if (m_resetWallet)
        m_resetWallet();
    // Nothing of a deleted account stays behind on this computer.
    if (!savedName(userId).isEmpty())
        storeName(userId, QString());
    co_return std::nullopt;
}

QCoro::Task<QString> AccountActions::deletionMessage(QString password)
{
    // An empty string stands for success, as requestDeleteAccount promises QML.
    co_return (co_await deleteAccount(std::move(password))).value_or(QString());
}

QCoro::QmlTask AccountActions::requestDeleteAccount(const QString &password)
{
    // deletionMessage takes the password by value, so its copy outlives the QML argument while the
    // coroutine is suspended.
    return deletionMessage(password);
}
