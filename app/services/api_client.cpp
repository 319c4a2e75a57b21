#include "api_client.h"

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

#ifndef TOVRA_API_BASE_DEFAULT
#error "TOVRA_API_BASE_DEFAULT comes from the TOVRA_API_BASE build setting"
#endif

namespace {

Q_LOGGING_CATEGORY(lcApi, "tovra.api")

const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// How a request failed before it produced a usable response; the names go to the debug log.
enum class FailureKind {
    none,
    connectionTimeout,
    receiveTimeout,
    connectionError,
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
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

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
    bool done = false;
    std::optional<QString> token;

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
        config.extraCaCertificates = QSslCertificate::fromPath(caPath, QSsl::Pem);
        if (config.extraCaCertificates.isEmpty())
            qCWarning(lcApi) << "TOVRA_API_CA holds no PEM certificate:" << caPath;
    }
    return config;
}

bool ApiClient::isAcceptableBaseUrl(const QUrl &url)
{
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
    return _wrap(Request{"GET", path, query, std::nullopt}, true, true);
}

QCoro::Task<QJsonObject> ApiClient::post(const QString &path, const JsonBody &body,
                                         bool allowRefresh, bool signOutOn401)
{
    return _wrap(Request{"POST", path, {}, body.toJson()}, allowRefresh, signOutOn401);
}

QCoro::Task<QJsonObject> ApiClient::del(const QString &path, const std::optional<JsonBody> &body,
                                        bool signOutOn401)
{
    std::optional<QByteArray> bytes;
    if (body)
        bytes = body->toJson();
    return _wrap(Request{"DELETE", path, {}, bytes}, true, signOutOn401);
}

std::optional<QString> ApiClient::extractError(const QJsonObject &body)
{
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

ApiException ApiClient::sessionChanged()
{
    // Deliberately untranslated: no caller shows it differently from other failures.
    return ApiException(std::nullopt, QStringLiteral("Session changed"),
                        QStringLiteral("SESSION_CHANGED"));
}

QCoro::Task<QJsonObject> ApiClient::_wrap(Request request, bool allowRefresh, bool signOutOn401)
{
    const int generation = m_tokenGeneration;
    const std::optional<QByteArray> sentWith = m_authorization;

    const Outcome outcome = co_await send(request);
    if (outcome.kind != FailureKind::none)
        throw mapFailure(request, outcome);

    const int status = outcome.status.value_or(0);
    // A request made without a token may outlive an account change, unless it met 401.
    if (m_tokenGeneration != generation && (sentWith || status == 401))
        throw sessionChanged();

    const QJsonObject body = asMap(outcome.body);
    if (status >= 200 && status <= 299)
        co_return body;

    const bool isRefreshCall = request.path == refreshPath;
    if (status == 401 && hasToken() && allowRefresh && !isRefreshCall && onRefreshToken) {
        // Renewed while this request was in flight: retry at once with the current token.
        if (m_authorization != sentWith)
            co_return co_await _wrap(request, false, signOutOn401);

        std::shared_ptr<RefreshFlight> flight = m_refreshInFlight;
        if (!flight) {
            flight = std::make_shared<RefreshFlight>();
            m_refreshInFlight = flight;
            runRefresh(flight, onRefreshToken);
        }
        const std::optional<QString> token = co_await awaitRefresh(flight);
        if (m_refreshInFlight == flight)
            m_refreshInFlight.reset();
        if (m_tokenGeneration != generation)
            throw sessionChanged();
        if (token && !token->isEmpty())
            co_return co_await _wrap(request, false, signOutOn401);
    }

    const QString message = extractError(body).value_or(
        tr("An error occurred (code %1).").arg(status));
    if (status == 401 && hasToken() && signOutOn401 && !isRefreshCall && onUnauthorized)
        onUnauthorized(message);
    throw ApiException(status, message, extractCode(body));
}

QCoro::Task<> ApiClient::runRefresh(std::shared_ptr<RefreshFlight> flight,
                                    std::function<QCoro::Task<std::optional<QString>>()> refresh)
{
    try {
        flight->token = co_await refresh();
    } catch (...) {
        // A refresh that fails counts as one without a token.
        flight->token.reset();
    }
    flight->done = true;
    Q_EMIT flight->finished();
}

QCoro::Task<std::optional<QString>> ApiClient::awaitRefresh(std::shared_ptr<RefreshFlight> flight)
{
    if (!flight->done)
        co_await qCoro(flight.get(), &RefreshFlight::finished);
    // A copy: QCoro moves from the co_return operand, and every waiter needs the token.
    const std::optional<QString> token = flight->token;
    co_return token;
}

QUrl ApiClient::urlFor(const Request &request) const
{
    QUrl url = m_config.baseUrl;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + request.path);
    if (!request.query.isEmpty())
        url.setQuery(request.query);
    return url;
}

QSslConfiguration ApiClient::sslConfiguration() const
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!m_config.extraCaCertificates.isEmpty())
        ssl.addCaCertificates(m_config.extraCaCertificates);
    return ssl;
}

QNetworkReply *ApiClient::startReply(const Request &request)
{
    QNetworkRequest networkRequest(urlFor(request));
    networkRequest.setRawHeader("Content-Type", "application/json");
    networkRequest.setRawHeader("Accept", "application/json");
    if (m_authorization)
        networkRequest.setRawHeader("Authorization", *m_authorization);
    networkRequest.setSslConfiguration(sslConfiguration());
    if (request.body)
        return m_network->sendCustomRequest(networkRequest, request.method, *request.body);
    return m_network->sendCustomRequest(networkRequest, request.method);
}

QCoro::Task<ApiClient::Outcome> ApiClient::send(const Request &request)
{
    Outcome outcome;
    if (!isAcceptableBaseUrl(m_config.baseUrl)) {
        outcome.kind = FailureKind::insecureBase;
        co_return outcome;
    }

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        startReply(request), [](QNetworkReply *r) { r->deleteLater(); });

    // Connect limit until the request is on the wire, then the receive limit between arrivals.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool sent = false;
    std::optional<FailureKind> timedOut;
    watchdog.start(m_connectTimeout);
    connect(reply.get(), &QNetworkReply::requestSent, &watchdog, [&] {
        sent = true;
        watchdog.start(m_receiveTimeout);
    });
    const auto arrived = [&] {
        if (sent)
            watchdog.start(m_receiveTimeout);
    };
    connect(reply.get(), &QNetworkReply::metaDataChanged, &watchdog, arrived);
    connect(reply.get(), &QNetworkReply::downloadProgress, &watchdog, arrived);
    connect(&watchdog, &QTimer::timeout, reply.get(), [&] {
        timedOut = sent ? FailureKind::receiveTimeout : FailureKind::connectionTimeout;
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
