/*
 * Manages the sign-in session. It restores stored tokens at start, signs in or registers through
 * the auth service, and refreshes the access token when the API client asks. It ends the session
 * on sign-out, forced logout or account deletion. Tokens are sealed by the protector before they
 * reach the preferences store, and token writes and clears take turns through m_storageQueue.
 * m_generation is bumped by each action that starts or ends a session; work that awaited checks
 * its captured generation with _current and drops its result once a newer action has begun, while
 * m_sessionEnded stops refreshes and unauthorised handling.
 */
#include "cubit/auth/auth_cubit.h"

#include "core/log_categories.h"
#include "core/preferences_store.h"
#include "models/auth_result.h"
#include "services/api_client.h"
#include "services/api_exception.h"
#include "services/auth_service.h"
#include "services/session/push_service.h"

#include <QRandomGenerator>

#include <array>
#include <stdexcept>

namespace {

// The two token keys hold sealed text; email, user id and device id are stored plain, onboarding
// as a bool.
const QString kToken = QStringLiteral("auth_token");
const QString kRefreshToken = QStringLiteral("auth_refresh_token");
const QString kEmail = QStringLiteral("auth_email");
const QString kUserId = QStringLiteral("auth_user_id");
const QString kDeviceId = QStringLiteral("auth_device_id");
const QString kOnboardingSeen = QStringLiteral("onboarding_seen");

// Folds an empty text into nothing, so an empty stored value or answer field counts as absent.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Only these answers of the refresh call are the service refusing the session; anything else (no
// connection, a time-out, 5xx, a page that is not the service's) may pass and keeps the session.
bool refusesSession(const ApiException &error)
{
    return error.statusCode == 400 || error.statusCode == 401 || error.statusCode == 403;
}

// Example: reason "Signed out" with a notice gives "Signed out", a newline, then the notice; a
// missing or empty reason gives the notice alone; no notice keeps the reason unchanged.
std::optional<QString> withNotice(std::optional<QString> reason, const std::optional<QString> &notice)
{
    if (!notice)
        return reason;
    return reason && !reason->isEmpty() ? *reason + u'\n' + *notice : *notice;
}

} // namespace

AuthCubit::AuthCubit(ApiClient &client, PushService &push, AuthService &authService,
                     TunnelPlugin &plugin, PreferencesStore &store, QObject *parent)
    : Cubit(AuthState{}, parent), m_client(client), m_push(push), m_authService(authService),
      m_protector(plugin), m_store(store)
{
    // The client calls these hooks for a new token and on an unauthorised answer; _close sets both
    // back to null.
    m_client.onRefreshToken = [this] { return _tryRefreshToken(); };
    m_client.onUnauthorized = [this](const QString &message) { _handleUnauthorized(message); };
}

QString AuthCubit::unknownError()
{
    return tr("An unknown error occurred.");
}

QString AuthCubit::_generateDeviceId()
{
    // 128 random bits from the system generator: 16 bytes become 32 lowercase hex digits.
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), 16).toHex());
}

QCoro::Task<QString> AuthCubit::_ensureDeviceId()
{
    // Even an unchanged identifier is written back, and a failed write throws; both callers turn
    // that into an error state.
    QString deviceId = m_store.getString(kDeviceId).value_or(QString());
    if (deviceId.isEmpty())
        deviceId = _generateDeviceId();
    if (!co_await m_store.setString(kDeviceId, deviceId))
        throw std::runtime_error("Cannot store device identity");
    co_return deviceId;
}

QCoro::Task<bool> AuthCubit::_clearStorage(int generation, bool keepEmail)
{
    // The turn is held until this coroutine ends, so a clear never interleaves with a _persist.
    auto turn = co_await m_storageQueue.wait();
    // A newer action owns the storage now; true makes _endStoredSession add no notice.
    if (!_current(generation))
        co_return true;
    // Only the two token removals decide the result: without a token, loadSession restores no
    // session, whatever user id or email remain.
    const bool tokenRemoved = co_await m_store.remove(kToken);
    const bool refreshTokenRemoved = co_await m_store.remove(kRefreshToken);
    co_await m_store.remove(kUserId);
    if (!keepEmail)
        co_await m_store.remove(kEmail);
    co_return tokenRemoved && refreshTokenRemoved;
}

QCoro::Task<std::optional<QString>> AuthCubit::_endStoredSession(int generation, bool keepEmail)
{
    // Both token keys are gone, so the session is over on disk and no notice is needed.
    if (co_await _clearStorage(generation, keepEmail))
        co_return std::nullopt;
    try {
        // The sealed tokens are still on disk, and forgetAll is tried so they cannot be restored.
        // If it throws too, the notice warns that the next start may sign in again.
        co_await m_protector.forgetAll();
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "AuthCubit: stored tokens could be neither removed nor made unreadable:" << error.what();
        co_return tr("Your profile could not be written, so the next start may sign you in again. "
                     "Check the free disk space.");
    }
    co_return tr("Your profile could not be written. The saved sign-in was made unusable, so you "
                 "stay signed out.");
}

QCoro::Task<> AuthCubit::_persist(int generation, Session session)
{
    auto turn = co_await m_storageQueue.wait();
    if (!_current(generation))
        co_return;
    // The device id goes first and a failure throws; the tokens follow, each sealed and checked
    // against the generation.
    if (const auto deviceId = nonEmpty(session.deviceId)) {
        if (!co_await m_store.setString(kDeviceId, *deviceId))
            throw std::runtime_error("Cannot store device identity");
    }
    // False means a newer action took over while sealing, so nothing more of this session is
    // written after it.
    if (!co_await _storeProtected(generation, kToken, session.token))
        co_return;
    if (!co_await _storeProtected(generation, kRefreshToken, session.refreshToken))
        co_return;
    // These results are ignored; only the device id and token writes throw.
    if (session.email)
        co_await m_store.setString(kEmail, *session.email);
    if (const auto userId = nonEmpty(session.userId))
        co_await m_store.setString(kUserId, *userId);
}

QCoro::Task<bool> AuthCubit::_storeProtected(int generation, QString key, std::optional<QString> value)
{
    // An absent or empty value writes nothing and counts as success, leaving what is stored under
    // the key.
    if (!nonEmpty(value))
        co_return true;
    const QString sealed = co_await m_protector.protect(*value);
    // Sealing suspends, so the generation is checked after it; a token of a superseded action is
    // never written.
    if (!_current(generation))
        co_return false;
    if (!co_await m_store.setString(key, sealed))
        throw std::runtime_error("Cannot store session");
    co_return true;
}

QCoro::Task<bool> AuthCubit::_upgradePlain(int generation, QString key, std::optional<QString> stored, QString value)
{
    // The check looks at the stored text, not the restored value, so a token already sealed is
    // never sealed again.
    if (value.isEmpty() || TokenProtector::isProtected(stored.value_or(QString())))
        co_return true;
    const QString sealed = co_await m_protector.protect(value);
    if (!_current(generation))
        co_return false;
    if (!co_await m_store.setString(key, sealed))
        throw std::runtime_error("Cannot store session");
    co_return true;
}

QCoro::Task<> AuthCubit::loadSession()
{
    // The generation is not bumped here, so a sign-in or sign-out started meanwhile makes this
    // restore give way.
    const int generation = m_generation;
    QString token;
    QString refreshToken;
    bool restoreFailed = false;
    {
        auto turn = co_await m_storageQueue.wait();
        if (_current(generation)) {
            try {
                const auto storedToken = m_store.getString(kToken);
                const auto storedRefresh = m_store.getString(kRefreshToken);
                // An empty restore result leaves the token empty, which later means signed out.
                token = (co_await m_protector.restore(storedToken)).value_or(QString());
                refreshToken = (co_await m_protector.restore(storedRefresh)).value_or(QString());
                // A plain token of an earlier version is accepted once and stored protected.
                if (!co_await _upgradePlain(generation, kToken, storedToken, token))
                    co_return;
                if (!co_await _upgradePlain(generation, kRefreshToken, storedRefresh, refreshToken))
                    co_return;
            } catch (const std::exception &error) {
                qCDebug(lcSession) << "AuthCubit: stored session dropped:" << error.what();
                restoreFailed = true;
            }
        }
    }
    // This runs outside the block above because _clearStorage waits for its own turn, and waiting
    // while holding one would never end.
    if (restoreFailed) {
        token.clear();
        refreshToken.clear();
        // Only tokens and user id are cleared; the email stays.
        co_await _clearStorage(generation, true);
    }

    const auto email = m_store.getString(kEmail);
    const auto userId = m_store.getString(kUserId);
    QString deviceId;
    try {
        // If the device id cannot be stored, the user stays signed out with a generic error even
        // when a token was restored, and the client token is cleared to match.
        deviceId = co_await _ensureDeviceId();
    } catch (const std::exception &) {
        if (_current(generation)) {
            m_client.clearToken();
            AuthState next;
            next.status = AuthStatus::unauthenticated;
            next.error = unknownError();
            next.onboardingSeen = m_store.getBool(kOnboardingSeen).value_or(false);
            emit(next);
        }
        co_return;
    }
    const bool onboardingSeen = m_store.getBool(kOnboardingSeen).value_or(false);

    // A sign-in or sign-out started since then wins, and this restore emits nothing.
    if (!_current(generation))
        co_return;
    if (!token.isEmpty()) {
        m_client.setToken(token);
        emit(state().copyWith({.status = AuthStatus::authenticated,
                               .token = token,
                               .refreshToken = nonEmpty(refreshToken),
                               .deviceId = deviceId,
                               .email = email,
                               .userId = nonEmpty(userId),
                               .onboardingSeen = onboardingSeen}));
        m_push.registerDevice();
    } else {
        emit(state().copyWith({.status = AuthStatus::unauthenticated, .deviceId = deviceId,
                               .onboardingSeen = onboardingSeen}));
    }
}

void AuthCubit::login(const QString &email, const QString &password)
{
    _authenticate(Request::login, email, password);
}

void AuthCubit::registerAccount(const QString &email, const QString &password)
{
    _authenticate(Request::registration, email, password);
}

QCoro::Task<> AuthCubit::_authenticate(Request request, QString email, QString password)
{
    // A second submit while one is in progress is ignored, not queued, so a double click sends one
    // request.
    if (isClosed() || state().submitting)
        co_return;
    const int generation = ++m_generation;
    // A new generation makes pending restore, refresh or sign-out work give way. The flag is reset
    // so refreshes and unauthorised answers count again. The old token is dropped so no request
    // goes out with it meanwhile.
    m_sessionEnded = false;
    m_client.clearToken();
    emit(state().copyWith({.submitting = true}));
    try {
        QString deviceId;
        {
            auto turn = co_await m_storageQueue.wait();
            // The device id is read and stored under the storage turn, so it cannot interleave
            // with a _persist or _clearStorage.
            if (_current(generation))
                deviceId = co_await _ensureDeviceId();
        }
        if (!_current(generation))
            co_return;
        emit(state().copyWith({.deviceId = deviceId}));

        AuthResult result;
        if (request == Request::login)
            result = co_await m_authService.login(email, password, deviceId);
        else
            result = co_await m_authService.registerAccount(email, password, deviceId);
        if (!_current(generation))
            co_return;
        // An answer without a token becomes a service error with the generic message and goes
        // through the ApiException branch below.
        if (!nonEmpty(result.token))
            throw ApiException(std::nullopt, unknownError());

        const QString accountEmail = result.user ? result.user->email : email;
        const auto userId = result.user ? nonEmpty(result.user->id) : std::nullopt;
        // The service's device id wins; otherwise the one emitted above is kept.
        const auto device = result.deviceId ? result.deviceId : state().deviceId;
        // Clearing first means no value of a previous account remains when the new answer lacks
        // it, for example a user id.
        co_await _clearStorage(generation, false);
        const Session session{device, result.refreshToken, result.token, accountEmail, userId};
        co_await _persist(generation, session);
        if (!_current(generation))
            co_return;

        // The client gets the token only after _persist returned, so a session that cannot be
        // stored never becomes live.
        m_client.setToken(*result.token);
        AuthState next;
        next.status = AuthStatus::authenticated;
        next.token = result.token;
        next.refreshToken = result.refreshToken;
        next.deviceId = device;
        next.email = accountEmail;
        next.userId = userId;
        // Built from a default AuthState, not copied from the current one; only onboardingSeen
        // carries over.
        next.onboardingSeen = state().onboardingSeen;
        emit(next);
        m_push.registerDevice();
    } catch (const ApiException &error) {
        // A sign-in replaced by a newer action leaves the state to that action.
        if (_current(generation))
            emit(state().copyWith({.submitting = false, .error = error.message, .errorCode = error.code}));
    } catch (const std::exception &error) {
        qCDebug(lcSession) << "AuthCubit: sign-in failed:" << error.what();
        if (_current(generation))
            emit(state().copyWith({.submitting = false, .error = unknownError()}));
    }
}

QCoro::Task<std::optional<QString>> AuthCubit::_tryRefreshToken()
{
    // No refresh once the session is ending or the cubit is closed; the client then gets no token.
    if (m_sessionEnded || isClosed())
        co_return std::nullopt;
    const int generation = m_generation;
    const auto refreshToken = nonEmpty(state().refreshToken);
    if (!refreshToken)
        co_return std::nullopt;

    const QString currentRefreshToken = *refreshToken;
    const std::optional<QString> deviceId = state().deviceId;
    // The idempotency key is kept across tries with the same refresh token, so a refresh whose
    // answer was lost is repeated under the same key. A different refresh token gets a new key.
    if (!m_unansweredRefresh || m_unansweredRefresh->refreshToken != currentRefreshToken)
        m_unansweredRefresh = UnansweredRefresh{currentRefreshToken, ApiClient::newIdempotencyKey()};
    const QByteArray key = m_unansweredRefresh->idempotencyKey;
    AuthResult result;
    try {
        result = co_await m_authService.refresh(currentRefreshToken, deviceId, key);
    } catch (const ApiException &error) {
        // A refusal (400, 401 or 403), a superseded generation or an ended session yields no
        // token. The key is dropped because that refresh is settled.
        if (!_current(generation) || m_sessionEnded || refusesSession(error)) {
            m_unansweredRefresh.reset();
            co_return std::nullopt;
        }
        throw; // transient: the session stays and the waiting requests fail with this error
    } catch (const std::exception &) {
        m_unansweredRefresh.reset();
        co_return std::nullopt;
    }
    if (!_current(generation) || m_sessionEnded)
        co_return std::nullopt;
    // A success without a token throws before the key is reset, so a retry with the same refresh
    // token reuses it.
    if (!nonEmpty(result.token))
        throw ApiClient::unreadableAnswer();
    m_unansweredRefresh.reset();
    // An empty or absent new refresh token falls back to the one just sent.
    const QString newRefreshToken = nonEmpty(result.refreshToken).value_or(*refreshToken);
    const auto device = result.deviceId ? result.deviceId : state().deviceId;
    try {
        // Without email or user id, _persist writes only the device id and tokens, and the stored
        // account fields stay.
        const Session session{device, newRefreshToken, result.token, std::nullopt, std::nullopt};
        co_await _persist(generation, session);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    if (!_current(generation) || m_sessionEnded)
        co_return std::nullopt;

    m_client.setToken(*result.token, true);
    emit(state().copyWith({.status = AuthStatus::authenticated, .token = result.token,
                           .refreshToken = newRefreshToken, .deviceId = device}));
    co_return result.token;
}

void AuthCubit::_handleUnauthorized(const QString &message)
{
    // Ignored unless an authenticated session is live. With several unauthorised answers in
    // flight, only the first ends it, because forceLogout sets m_sessionEnded at once.
    if (isClosed() || m_sessionEnded || state().status != AuthStatus::authenticated)
        return;
    // The default reason applies when the answer carries no message.
    forceLogout(message.isEmpty() ? tr("Signed out because you signed in on another device.") : message);
}

QCoro::Task<> AuthCubit::forceLogout(QString reason)
{
    // All three before the first wait, so requests in flight see the session end at once.
    const int generation = ++m_generation;
    m_sessionEnded = true;
    m_client.clearToken();
    // The email stays stored here, unlike a user sign-out, which removes it.
    const std::optional<QString> notice = co_await _endStoredSession(generation, true);
    if (!_current(generation))
        co_return;
    emit(state().signedOut(true, withNotice(reason, notice)));
}

void AuthCubit::signOut()
{
    _signOut();
}

QCoro::Task<> AuthCubit::_signOut()
{
    const int generation = ++m_generation;
    m_sessionEnded = true;
    // Push is unregistered and the server logout sent before the client token is cleared.
    co_await m_push.unregister();
    if (const auto refreshToken = nonEmpty(state().refreshToken)) {
        const QString token = *refreshToken;
        // A failed server logout is ignored, and the local session ends all the same.
        try {
            co_await m_authService.logout(token); // the access token still applies here
        } catch (const std::exception &) {
        }
    }
    // A sign-in started during the calls above wins, and its token stays on the client.
    if (!_current(generation))
        co_return;
    m_client.clearToken();
    const std::optional<QString> notice = co_await _endStoredSession(generation, false);
    if (!_current(generation))
        co_return;
    emit(state().signedOut(false, notice));
}

QCoro::Task<std::optional<QString>> AuthCubit::deleteAccount(QString password)
{
    // Not bumped yet: the account is deleted first, and the session ends only if no other action
    // took over meanwhile.
    const int generation = m_generation;
    const auto userId = nonEmpty(state().userId);
    if (!userId)
        co_return tr("User information not found. Please sign in again.");
    const QString accountId = *userId;
    try {
        co_await m_authService.deleteAccount(password, accountId);
    } catch (const ApiException &error) {
        // For this call a 401 is shown as a wrong password.
        if (error.statusCode == 401)
            co_return tr("Incorrect password.");
        co_return error.message;
    } catch (const std::exception &) {
        co_return tr("Failed to delete account. Please try again.");
    }
    if (_current(generation)) {
        // A generation of its own for ending the session, so older pending work gives way to it.
        const int ended = ++m_generation;
        m_sessionEnded = true;
        // Push is only cleared locally here, since the account is already deleted on the server.
        co_await m_push.clearLocalToken();
        m_client.clearToken();
        const std::optional<QString> notice = co_await _endStoredSession(ended, false);
        if (_current(ended))
            emit(state().signedOut(false, withNotice(tr("Your account has been deleted."), notice)));
    }
    // No text means success; each failure path returns its message instead.
    co_return std::nullopt;
}

QCoro::Task<bool> AuthCubit::forgotPassword(QString email)
{
    // Neither password-reset call touches the generation or the session; each path sets submitting
    // and then clears it.
    emit(state().copyWith({.submitting = true}));
    try {
        co_await m_authService.forgotPassword(email);
    } catch (const ApiException &error) {
        emit(state().copyWith({.submitting = false, .error = error.message}));
        co_return false;
    } catch (const std::exception &) {
        emit(state().copyWith({.submitting = false, .error = unknownError()}));
        co_return false;
    }
    // The same message appears whether or not the email is registered.
    emit(state().copyWith({.submitting = false,
                           .info = tr("If this email is registered, a 6-digit code has been sent.")}));
    co_return true;
}

QCoro::Task<ResetPasswordResult> AuthCubit::resetPassword(QString code, QString email, QString password)
{
    emit(state().copyWith({.submitting = true}));
    try {
        co_await m_authService.resetPassword(email, code, password);
    } catch (const ApiException &error) {
        // A 400 from this call is shown as an invalid or expired code.
        if (error.statusCode == 400) {
            emit(state().copyWith({.submitting = false, .error = tr("The code is invalid or has expired.")}));
            co_return ResetPasswordResult::invalidCode;
        }
        emit(state().copyWith({.submitting = false, .error = error.message}));
        co_return ResetPasswordResult::failure;
    } catch (const std::exception &) {
        emit(state().copyWith({.submitting = false, .error = unknownError()}));
        co_return ResetPasswordResult::failure;
    }
    emit(state().copyWith({.submitting = false, .info = tr("Password updated successfully.")}));
    co_return ResetPasswordResult::success;
}

QCoro::QmlTask AuthCubit::requestForgotPassword(const QString &email)
{
    // Wraps the task so QML can wait for its bool.
    return forgotPassword(email);
}

namespace {

// Converts the result to the enum's underlying integer for QML.
QCoro::Task<int> resultNumber(QCoro::Task<ResetPasswordResult> reset)
{
    co_return int(co_await std::move(reset));
}

} // namespace

QCoro::QmlTask AuthCubit::requestResetPassword(const QString &code, const QString &email,
                                               const QString &password)
{
    return resultNumber(resetPassword(code, email, password));
}

void AuthCubit::markOnboardingSeen()
{
    // The state changes first, and the store write is not awaited, so a failed write shows up only
    // at the next start.
    if (state().onboardingSeen)
        return;
    emit(state().copyWith({.onboardingSeen = true}));
    m_store.setBool(kOnboardingSeen, true);
}

void AuthCubit::close()
{
    _close();
}

QCoro::Task<> AuthCubit::_close()
{
    // The bump and the cleared hooks stop pending actions and refreshes from emitting after close.
    ++m_generation;
    m_sessionEnded = true;
    m_client.onRefreshToken = nullptr;
    m_client.onUnauthorized = nullptr;
    // Storage work already holding or awaiting a turn finishes before the base close runs.
    co_await m_storageQueue.drained();
    Cubit::close();
}
