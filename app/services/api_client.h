#pragma once

#include "api_exception.h"
#include "json_body.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The single gateway to the service API: JSON in and out, the bearer token, one shared token
// refresh on 401, and every failure turned into an ApiException with a message for the user.
class ApiClient : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultConnectTimeout{20'000};
    static constexpr std::chrono::milliseconds defaultReceiveTimeout{20'000};

    struct Config
    {
        QUrl baseUrl;
        // Trusted in addition to the system's CAs; only the development service needs one.
        QList<QSslCertificate> extraCaCertificates;

        // TOVRA_API_BASE overrides the build's base address (an unusable value is ignored with a
        // warning); TOVRA_API_CA names a PEM file of extra CA certificates.
        static Config fromEnvironment();
    };

    // Only https, or plain http to a loopback address, may carry the account's tokens.
    static bool isAcceptableBaseUrl(const QUrl &url);

    explicit ApiClient(Config config = Config::fromEnvironment(),
                       std::chrono::milliseconds connectTimeout = defaultConnectTimeout,
                       std::chrono::milliseconds receiveTimeout = defaultReceiveTimeout,
                       QObject *parent = nullptr);
    ~ApiClient() override;

    QUrl baseUrl() const { return m_config.baseUrl; }
    QList<QSslCertificate> extraCaCertificates() const { return m_config.extraCaCertificates; }

    // Installed by the session controller: performs a refresh and yields the new access token, or
    // nothing when the service refused it; an ApiException it throws is a transient failure that
    // keeps the session and fails the waiting requests with that error. And ends the session with
    // the given message.
    std::function<QCoro::Task<std::optional<QString>>()> onRefreshToken;
    std::function<void(const QString &message)> onUnauthorized;

    // A token set outside a refresh starts a new generation: requests still in flight for the
    // previous account then fail with "Session changed".
    void setToken(const std::optional<QString> &token, bool isRefresh = false);
    void clearToken() { setToken(std::nullopt); }
    bool hasToken() const { return m_authorization.has_value(); }
    int tokenGeneration() const { return m_tokenGeneration; }

    QCoro::Task<QJsonObject> get(const QString &path, const QUrlQuery &query = {});
    // Every call that changes something carries an "Idempotency-Key": a new one per call unless
    // the caller repeats an earlier call whose answer it never got (the service then answers
    // with the answer it gave the first time).
    QCoro::Task<QJsonObject> post(const QString &path, const JsonBody &body,
                                  bool allowRefresh = true, bool signOutOn401 = true,
                                  QByteArray idempotencyKey = {});
    // DELETE ("delete" is a C++ keyword).
    QCoro::Task<QJsonObject> del(const QString &path, const std::optional<JsonBody> &body = {},
                                 bool signOutOn401 = true);

    // Message lookup in an error body: the first non-empty text under "message", "error", "msg",
    // "detail".
    static std::optional<QString> extractError(const QJsonObject &body);
    // The service's machine-readable "code", when it is a non-empty text.
    static std::optional<QString> extractCode(const QJsonObject &body);
    // A JSON object as is; anything else (empty, a list, not JSON) as an empty object.
    static QJsonObject asMap(const QByteArray &body);
    // The failure of an answer that arrived but cannot be read (not JSON, a captive portal's page).
    static ApiException unreadableAnswer();
    // The failure of an answer that was read but cannot be acted on (an id or amount unusable).
    static ApiException unusableAnswer();
    // An id from the service as one encoded path segment. An id that cannot be one segment (empty,
    // "." or "..", or holding a slash) is refused as an unusable answer, so no request built from
    // it is ever sent elsewhere.
    static QString pathSegment(const QString &id);
    static QByteArray newIdempotencyKey();

private:
    struct Request
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        std::optional<QByteArray> body;
        // Sent with every request that changes something: one per call of the client, the same on
        // its one retry after a refresh, so the service can tell a repeat from a new call.
        QByteArray idempotencyKey;

        bool isIdempotent() const { return method == "GET"; }
    };
    struct Outcome;
    struct RefreshFlight;

    QCoro::Task<QJsonObject> _wrap(Request request, bool allowRefresh, bool signOutOn401);
    static Request changing(QByteArray method, QString path, std::optional<QByteArray> body,
                            QByteArray idempotencyKey = {});
    QCoro::Task<Outcome> send(const Request &request);
    QUrl urlFor(const Request &request) const;
    QNetworkReply *startReply(const Request &request);
    QCoro::Task<std::optional<QString>> awaitRefresh(std::shared_ptr<RefreshFlight> flight);
    static QCoro::Task<> runRefresh(std::shared_ptr<RefreshFlight> flight,
                                    std::function<QCoro::Task<std::optional<QString>>()> refresh);
    ApiException mapFailure(const Request &request, const Outcome &outcome) const;
    static ApiException sessionChanged();

    Config m_config;
    std::chrono::milliseconds m_connectTimeout;
    std::chrono::milliseconds m_receiveTimeout;
    QNetworkAccessManager *m_network;
    std::optional<QByteArray> m_authorization;
    int m_tokenGeneration = 0;
    std::shared_ptr<RefreshFlight> m_refreshInFlight;
};
