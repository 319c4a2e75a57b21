/*
 * Sends JSON requests to the service through a Qt network access manager and turns each result
 * into a JSON object or an ApiException. Every public call builds a Request and hands it to _wrap,
 * which calls send; send starts the reply in startReply, times it with a watchdog and sums it up
 * as an Outcome, and mapFailure turns failures below HTTP into exceptions. _wrap then checks that
 * the token generation held while the request was in flight, and on a 401 shares one RefreshFlight
 * among concurrent callers before retrying once. Changing requests carry an idempotency key and
 * stream their body from a device that cannot rewind.
 */
#include "api_client.h"

#include "core/log_categories.h"
#include "l10n/app_localizations.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUuid>

#include <cstring>

#ifndef TOVRA_API_BASE_DEFAULT
#error "TOVRA_API_BASE_DEFAULT comes from the TOVRA_API_BASE build setting"
#endif

namespace {

// A 401 from this path neither starts a refresh nor calls onUnauthorized, so a refused refresh
// cannot lead into another refresh.
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// How a request failed before it produced a usable response; the names go to the debug log.
enum class FailureKind {
    none,
    connectionTimeout,
    receiveTimeout,
    connectionError,
    connectionLost,
    badCertificate,
    badResponse,
    cancel,
    insecureBase,
    unknown,
};

QString kindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::none: return QStringLiteral("none");
    case FailureKind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case FailureKind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case FailureKind::connectionError: return QStringLiteral("connectionError");
    case FailureKind::connectionLost: return QStringLiteral("connectionLost");
    case FailureKind::badCertificate: return QStringLiteral("badCertificate");
    case FailureKind::badResponse: return QStringLiteral("badResponse");
    case FailureKind::cancel: return QStringLiteral("cancel");
    case FailureKind::insecureBase: return QStringLiteral("insecureBase");
    case FailureKind::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

// Failures below the HTTP layer (Qt numbers them under 200: network and proxy errors).
FailureKind transportFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return FailureKind::connectionTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return FailureKind::connectionError;
    case QNetworkReply::RemoteHostClosedError:
    // The connection closed before the answer, and the body could not be sent again.
    case QNetworkReply::ContentReSendError:
        return FailureKind::connectionLost;
    case QNetworkReply::SslHandshakeFailedError:
        return FailureKind::badCertificate;
    case QNetworkReply::OperationCanceledError:
        return FailureKind::cancel;
    default:
        return FailureKind::unknown;
    }
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Errors from ContentAccessDenied upward describe an HTTP answer and are left for the status
    // code to judge; ContentReSendError is the exception, because it means the unrewindable body
    // blocked a replay. Example: a 404 reports ContentNotFoundError, which is not transport, so
    // send records status 404 with kind none.
    return error != QNetworkReply::NoError
        && (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ContentReSendError);
}

// The body of a request that must reach the service at most once. Qt's network access manager
// replays a request whose connection closes before the answer, rewinding its body first; this
// device can be read once and never rewound, so such a replay fails instead of being sent.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    // Sequential stops Qt from seeking back in the body; the length comes from the Content-Length
    // header that startReply sets.
    bool isSequential() const override { return true; }
    bool reset() override { return false; } // what refuses the replay
    qint64 bytesAvailable() const override
    {
        return m_bytes.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    // Copies at most maxSize bytes from the current offset and advances it; 0 marks the end.
    // Example: a 10-byte body read with maxSize 4 yields 4, 4, 2, then 0.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_bytes.size() - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

} // namespace

// What send learned about one request: kind stays none only when an HTTP status below 500 arrived
// with no transport error or timeout; body holds whatever was read before the reply closed.
struct ApiClient::Outcome
{
    FailureKind kind = FailureKind::none;
    std::optional<int> status;
    QByteArray body;
};

// The one token refresh that concurrent 401s share. Waiters resume in the order they began to
// wait, when `finished` is emitted.
struct ApiClient::RefreshFlight : QObject
{
    Q_OBJECT

public:
    // Set when the refresh task ends, so a waiter that arrives after finished was emitted reads
    // the result instead of waiting for a signal that will not come again.
    bool done = false;
    std::optional<QString> token;
    std::optional<ApiException> transientFailure; // the session stays; the waiters fail with it

Q_SIGNALS:
    void finished();
};

ApiClient::Config ApiClient::Config::fromEnvironment()
{
    Config config;
    config.baseUrl = QUrl(QStringLiteral(TOVRA_API_BASE_DEFAULT));
    const QString base = qEnvironmentVariable("TOVRA_API_BASE").trimmed();
    if (!base.isEmpty()) {
        const QUrl url(base);
        if (isAcceptableBaseUrl(url))
            config.baseUrl = url;
        else
            qCWarning(lcApi) << "TOVRA_API_BASE ignored: it must be https, or http to a loopback "
                                "address";
    }
    const QString caPath = qEnvironmentVariable("TOVRA_API_CA");
    if (!caPath.isEmpty()) {
        // Reads every PEM certificate at the path; a file without any leaves the list empty, so
        // only the system's CAs are trusted.
        config.extraCaCertificates = QSslCertificate::fromPath(caPath, QSsl::Pem);
        if (config.extraCaCertificates.isEmpty())
            qCWarning(lcApi) << "TOVRA_API_CA holds no PEM certificate:" << caPath;
    }
    return config;
}

bool ApiClient::isAcceptableBaseUrl(const QUrl &url)
{
    // A relative or hostless URL fails before the scheme is looked at. Examples: https with any
    // host passes; http passes only for "localhost" or a loopback IP literal; any other scheme
    // fails.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    return url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
}

ApiClient::ApiClient(Config config, std::chrono::milliseconds connectTimeout,
                     std::chrono::milliseconds receiveTimeout, QObject *parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_connectTimeout(connectTimeout),
      m_receiveTimeout(receiveTimeout),
      m_network(new QNetworkAccessManager(this))
{
    // A redirect elsewhere would carry the bearer token to another host.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiClient::~ApiClient() = default;

// Only a token set outside a refresh bumps the generation and drops the shared refresh, so
// requests still waiting on that refresh fail as session changed rather than retry under the new
// account. A refresh keeps the generation; _wrap's retry then sends the new header. A null token
// removes the Authorization header.
void ApiClient::setToken(const std::optional<QString> &token, bool isRefresh)
{
    if (!isRefresh) {
        ++m_tokenGeneration;
        m_refreshInFlight.reset();
    }
    if (token)
        m_authorization = "Bearer " + token->toUtf8();
    else
        m_authorization.reset();
}

QCoro::Task<QJsonObject> ApiClient::get(const QString &path, const QUrlQuery &query)
{
    return _wrap(Request{"GET", path, query, std::nullopt, {}}, true, true);
}

QByteArray ApiClient::newIdempotencyKey()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

ApiClient::Request ApiClient::changing(QByteArray method, QString path, std::optional<QByteArray> body,
                                       QByteArray idempotencyKey)
{
    // An empty key means a new call, so a fresh one is made; a caller repeating a call passes its
    // earlier key.
    if (idempotencyKey.isEmpty())
        idempotencyKey = newIdempotencyKey();
    return Request{std::move(method), std::move(path), {}, std::move(body), std::move(idempotencyKey)};
}

QCoro::Task<QJsonObject> ApiClient::post(const QString &path, const JsonBody &body,
                                         bool allowRefresh, bool signOutOn401, QByteArray idempotencyKey)
{
    return _wrap(changing("POST", path, body.toJson(), std::move(idempotencyKey)), allowRefresh,
                 signOutOn401);
}

QCoro::Task<QJsonObject> ApiClient::del(const QString &path, const std::optional<JsonBody> &body,
                                        bool signOutOn401)
{
    std::optional<QByteArray> bytes;
    if (body)
        bytes = body->toJson();
    return _wrap(changing("DELETE", path, bytes), true, signOutOn401);
}

std::optional<QString> ApiClient::extractError(const QJsonObject &body)
{
    // Keys are tried in this order and the first non-empty string wins; a body holding both
    // "message" and "error" yields "message".
    for (const char *key : {"message", "error", "msg", "detail"}) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

std::optional<QString> ApiClient::extractCode(const QJsonObject &body)
{
    const QJsonValue code = body.value(QLatin1String("code"));
    if (code.isString() && !code.toString().isEmpty())
        return code.toString();
    return std::nullopt;
}

QJsonObject ApiClient::asMap(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject{};
}

ApiException ApiClient::unreadableAnswer()
{
    return ApiException(std::nullopt, tr("A network error occurred."));
}

ApiException ApiClient::unusableAnswer()
{
    return ApiException(std::nullopt, tr("The server's answer could not be used. Please try again later."));
}

QString ApiClient::pathSegment(const QString &id)
{
    // Refused ids throw the same exception as any other unusable answer. Example: "ab c" becomes
    // "ab%20c", while ".." or "x/y" throws.
    if (id.isEmpty() || id == u"." || id == u".." || id.contains(QLatin1Char('/'))
        || id.contains(QLatin1Char('\\')))
        throw unusableAnswer();
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

ApiException ApiClient::sessionChanged()
{
    // Deliberately untranslated: no caller shows it differently from other failures.
    return ApiException(std::nullopt, QStringLiteral("Session changed"),
                        QStringLiteral("SESSION_CHANGED"));
}

QCoro::Task<QJsonObject> ApiClient::_wrap(Request request, bool allowRefresh, bool signOutOn401)
{
    // Captured before sending so the checks below can tell whether the session or token changed
    // while the request was in flight.
    const int generation = m_tokenGeneration;
    const std::optional<QByteArray> sentWith = m_authorization;

    const Outcome outcome = co_await send(request);
    // Timeouts, transport errors, the insecure base, 5xx answers and answers without a status end
    // here.
    if (outcome.kind != FailureKind::none)
        throw mapFailure(request, outcome);

    // Example: a request sent with a token in generation 3 that finds generation 4 on return fails
    // as session changed even with a 200; one sent without a token returns its 200.
    const int status = outcome.status.value_or(0);
    // A request made without a token may outlive an account change, unless it met 401.
    if (m_tokenGeneration != generation && (sentWith || status == 401))
        throw sessionChanged();

    const QJsonObject body = asMap(outcome.body);
    if (status >= 200 && status <= 299)
        co_return body;

    const bool isRefreshCall = request.path == refreshPath;
    // Refresh is tried only while a token is still set, the caller allows it, this is not the
    // refresh call itself and a handler is installed; otherwise the 401 falls through to the error
    // below.
    if (status == 401 && hasToken() && allowRefresh && !isRefreshCall && onRefreshToken) {
        // Renewed while this request was in flight: retry at once with the current token.
        if (m_authorization != sentWith)
            co_return co_await _wrap(request, false, signOutOn401);

        // Concurrent 401s join the flight already stored; only the first starts runRefresh, and
        // each waiter keeps its own shared_ptr so the flight outlives a reset by setToken.
        std::shared_ptr<RefreshFlight> flight = m_refreshInFlight;
        if (!flight) {
            flight = std::make_shared<RefreshFlight>();
            m_refreshInFlight = flight;
            runRefresh(flight, onRefreshToken);
        }
        const std::optional<QString> token = co_await awaitRefresh(flight);
        // Only this flight is cleared, so a later 401 starts a new refresh instead of reusing a
        // finished one, and a newer flight begun after setToken dropped this one stays in place.
        if (m_refreshInFlight == flight)
            m_refreshInFlight.reset();
        if (m_tokenGeneration != generation)
            throw sessionChanged();
        if (flight->transientFailure)
            throw *flight->transientFailure;
        // The retry sends the same request, idempotency key included, with allowRefresh false, so
        // each call refreshes at most once; an empty or missing token falls through to the 401
        // error and sign-out.
        if (token && !token->isEmpty())
            co_return co_await _wrap(request, false, signOutOn401);
    }

    // Example: a 401 body {"message": "expired"} gives "expired"; an empty 404 body gives the
    // translated text with 404 in it.
    const QString message = extractError(body).value_or(
        tr("An error occurred (code %1).").arg(status));
    if (status == 401 && hasToken() && signOutOn401 && !isRefreshCall && onUnauthorized)
        onUnauthorized(message);
    throw ApiException(status, message, extractCode(body));
}

// Static and holding its own copies of the flight and refresh function, so it depends on no member
// of the client.
QCoro::Task<> ApiClient::runRefresh(std::shared_ptr<RefreshFlight> flight,
                                    std::function<QCoro::Task<std::optional<QString>>()> refresh)
{
    try {
        flight->token = co_await refresh();
    } catch (const ApiException &error) {
        flight->transientFailure = error;
    } catch (...) {
        // Any other failure counts as a refresh without a token.
        flight->token.reset();
    }
    // done is set before emitting, so waiters resuming now and those arriving later both find the
    // result.
    flight->done = true;
    Q_EMIT flight->finished();
}

QCoro::Task<std::optional<QString>> ApiClient::awaitRefresh(std::shared_ptr<RefreshFlight> flight)
{
    // A finished flight is read at once, since finished is emitted only once.
    if (!flight->done)
        co_await qCoro(flight.get(), &RefreshFlight::finished);
    // A copy: QCoro moves from the co_return operand, and every waiter needs the token.
    const std::optional<QString> token = flight->token;
    co_return token;
}

QUrl ApiClient::urlFor(const Request &request) const
{
    // Example: a base path "/root/" loses its trailing slash and "/api/v1/servers" becomes
    // "/root/api/v1/servers"; a base with an empty path gives "/api/v1/servers".
    QUrl url = m_config.baseUrl;
    QString basePath = url.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    // Paths arrive encoded (ids through pathSegment), so they are taken as they are.
    url.setPath(basePath + request.path, QUrl::TolerantMode);
    if (!request.query.isEmpty())
        url.setQuery(request.query);
    return url;
}

QNetworkReply *ApiClient::startReply(const Request &request)
{
    QNetworkRequest networkRequest(urlFor(request));
    networkRequest.setRawHeader("Content-Type", "application/json");
    networkRequest.setRawHeader("Accept", "application/json");
    // Read per request, so a live language switch reaches the next call: the service writes its
    // messages (errors, refusals, wallet movements, bank names) in this language.
    networkRequest.setRawHeader("Accept-Language", S::current().languageCode().toLatin1());
    if (m_authorization)
        networkRequest.setRawHeader("Authorization", *m_authorization);
    // Extra CAs are added to a copy of the default configuration, for this request only.
    if (!m_config.extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_config.extraCaCertificates);
        networkRequest.setSslConfiguration(ssl);
    }
    if (request.isIdempotent())
        return m_network->sendCustomRequest(networkRequest, request.method);

    networkRequest.setRawHeader("Idempotency-Key", request.idempotencyKey);
    // Streamed from a device that cannot rewind, so the request is never replayed.
    const QByteArray body = request.body.value_or(QByteArray());
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Unbuffered, Qt reads the body straight from the device, so a replay would have to rewind it,
    // which reset refuses.
    networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OneShotBody(body, nullptr);
    QNetworkReply *reply = m_network->sendCustomRequest(networkRequest, request.method, device);
    // The device is parented to the reply once it exists, so the body lives as long as the reply
    // and is deleted with it.
    device->setParent(reply);
    return reply;
}

QCoro::Task<ApiClient::Outcome> ApiClient::send(const Request &request)
{
    Outcome outcome;
    // Checked on every send, so a client built with an unacceptable base never puts a request or
    // its token on the wire.
    if (!isAcceptableBaseUrl(m_config.baseUrl)) {
        outcome.kind = FailureKind::insecureBase;
        co_return outcome;
    }

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        startReply(request), [](QNetworkReply *r) { r->deleteLater(); });

    // A request may wait for a free connection first (a few per host): that wait is not counted.
    // The connect limit runs from the start of a connection attempt, the receive limit from the
    // moment the request is on the wire and again after every arrival. A transport that reports
    // neither stage gets both limits together as a backstop.
    enum class Stage { queued, connecting, sent };
    Stage stage = Stage::queued;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    std::optional<FailureKind> timedOut;
    // Example with 20 s limits: a queued request is aborted after 40 s if nothing is reported;
    // once connecting, after 20 s; once sent, 20 s that restart on every header or data arrival.
    watchdog.start(m_connectTimeout + m_receiveTimeout);
    // The watchdog is the context object, so these lambdas, which capture locals by reference, are
    // disconnected when it is destroyed at the end of this coroutine.
    connect(reply.get(), &QNetworkReply::socketStartedConnecting, &watchdog, [&] {
        stage = Stage::connecting;
        watchdog.start(m_connectTimeout);
    });
    const auto arrived = [&] {
        stage = Stage::sent;
        watchdog.start(m_receiveTimeout);
    };
    connect(reply.get(), &QNetworkReply::requestSent, &watchdog, arrived);
    connect(reply.get(), &QNetworkReply::metaDataChanged, &watchdog, arrived);
    connect(reply.get(), &QNetworkReply::downloadProgress, &watchdog, arrived);
    // A stall before the request was sent counts as a connection timeout; one after it, as a
    // receive timeout.
    connect(&watchdog, &QTimer::timeout, reply.get(), [&] {
        timedOut = stage == Stage::sent ? FailureKind::receiveTimeout : FailureKind::connectionTimeout;
        reply->abort();
    });

    co_await reply.get();
    watchdog.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        outcome.status = status.toInt();
    if (reply->isOpen()) // closed after an abort
        outcome.body = reply->readAll();

    const QNetworkReply::NetworkError error = reply->error();
    // The timeout is tested first because abort leaves OperationCanceledError on the reply, which
    // would otherwise map to cancel. A 4xx without a transport error keeps kind none for _wrap to
    // judge; a 502 becomes badResponse.
    if (timedOut)
        outcome.kind = *timedOut;
    else if (isTransportError(error))
        outcome.kind = transportFailure(error);
    else if (!outcome.status || *outcome.status >= 500)
        outcome.kind = FailureKind::badResponse;
    co_return outcome;
}

ApiException ApiClient::mapFailure(const Request &request, const Outcome &outcome) const
{
    qCDebug(lcApi).noquote() << QStringLiteral("[API] %1 %2 → %3 (HTTP %4)")
                                    .arg(QString::fromLatin1(request.method), urlFor(request).path(),
                                         kindName(outcome.kind),
                                         outcome.status ? QString::number(*outcome.status)
                                                        : QStringLiteral("none"));
    // Timeouts and connection errors get fixed messages; every other kind, badResponse and
    // badCertificate included, uses the body's message and code when present, or a generic
    // message.
    switch (outcome.kind) {
    case FailureKind::connectionTimeout:
    case FailureKind::receiveTimeout:
        return ApiException(std::nullopt, tr("The server did not respond. Please try again."));
    case FailureKind::connectionError:
        return ApiException(std::nullopt, tr("Network error. Check your connection."));
    default: {
        const QJsonObject body = asMap(outcome.body);
        return ApiException(outcome.status,
                            extractError(body).value_or(tr("A network error occurred.")),
                            extractCode(body));
    }
    }
}

#include "api_client.moc"
