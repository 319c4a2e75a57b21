/*
 * Runs a private tovra-devservice process for a test and talks to its admin endpoints. start()
 * launches the binary on a loopback port chosen by the OS and learns the real base URL by watching
 * the process's stdout. Every admin wrapper goes through admin(). admin() sends one JSON request
 * that trusts the CA in the data directory, waits on a local event loop and returns the parsed
 * object. Stdout accumulates in m_output whenever output() runs, including from const callers and
 * from the readyRead hook. account() reads only the seed file, so it works without a running
 * service.
 */
#include "dev_service.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QUrlQuery>

// Only fields that differ from their defaults are sent, so the service applies its own defaults
// for the rest; e.g. {.path = "/api/v1/servers", .status = 503} becomes {"path":
// "/api/v1/servers", "status": 503}, and times 0 is left out.
QJsonObject DevService::Fault::toJson() const
{
    QJsonObject json{{QStringLiteral("path"), path}};
    if (!method.isEmpty())
        json.insert(QStringLiteral("method"), QString::fromLatin1(method));
    if (delayMs > 0)
        json.insert(QStringLiteral("delay_ms"), delayMs);
    if (status)
        json.insert(QStringLiteral("status"), *status);
    if (body)
        json.insert(QStringLiteral("body"), QString::fromUtf8(*body));
    if (!contentType.isEmpty())
        json.insert(QStringLiteral("content_type"), QString::fromLatin1(contentType));
    if (malformed)
        json.insert(QStringLiteral("malformed"), true);
    if (drop)
        json.insert(QStringLiteral("drop"), true);
    if (trickleMs > 0)
        json.insert(QStringLiteral("trickle_ms"), trickleMs);
    if (times > 0)
        json.insert(QStringLiteral("times"), times);
    return json;
}

// latest, min_supported and notes are always sent, even when empty; the optional fields appear
// only when set.
QJsonObject DevService::Release::toJson() const
{
    QJsonObject json{{QStringLiteral("latest"), latest}, {QStringLiteral("min_supported"), minSupported},
                     {QStringLiteral("notes"), notes}};
    if (!platform.isEmpty())
        json.insert(QStringLiteral("platform"), platform);
    if (!url.isEmpty())
        json.insert(QStringLiteral("url"), url);
    if (installer)
        json.insert(QStringLiteral("installer_text"), QString::fromUtf8(*installer));
    if (installerSize)
        json.insert(QStringLiteral("installer_size"), *installerSize);
    return json;
}

// Appends whatever the process has buffered since the last read, so repeated calls never lose
// text; after stop() it returns what was collected.
QString DevService::output() const
{
    if (m_process)
        m_output += QString::fromUtf8(m_process->readAllStandardOutput());
    return m_output;
}

// Meaningful only after a successful start: before that the base URL is empty.
void DevService::exportToEnvironment() const
{
    qputenv("TOVRA_API_BASE", m_baseUrl.toString().toUtf8());
    qputenv("TOVRA_API_CA", caPath().toUtf8());
}

// A seed file that cannot be opened, or an email not in it, gives an Account with empty fields;
// the first matching entry wins.
DevService::Account DevService::account(const QString &email)
{
    QFile seed(qEnvironmentVariable("TOVRA_SOURCE_DIR") + QStringLiteral("/devservice/seed/seed.json"));
    if (!seed.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray accounts = QJsonDocument::fromJson(seed.readAll()).object().value(QLatin1String("accounts")).toArray();
    for (const QJsonValue &value : accounts) {
        const QJsonObject json = value.toObject();
        if (json.value(QLatin1String("email")).toString() == email)
            return Account{json.value(QLatin1String("id")).toString(), email,
                           json.value(QLatin1String("password")).toString()};
    }
    return {};
}

// True only when the reply came back without a network or HTTP error; the reply body is ignored.
bool DevService::addFault(const Fault &fault)
{
    return admin("POST", QStringLiteral("/__admin/faults"), fault.toJson()).has_value();
}

bool DevService::clearFaults()
{
    return admin("DELETE", QStringLiteral("/__admin/faults")).has_value();
}

bool DevService::reset()
{
    return admin("POST", QStringLiteral("/__admin/reset")).has_value();
}

bool DevService::setAccessTokenLifetime(int seconds)
{
    return admin("POST", QStringLiteral("/__admin/config"), {{QStringLiteral("access_ttl_seconds"), seconds}}).has_value();
}

bool DevService::setRotateRefreshTokens(bool rotate)
{
    return admin("POST", QStringLiteral("/__admin/config"), {{QStringLiteral("rotate_refresh_tokens"), rotate}}).has_value();
}

// With no email the body is {}, which the service takes as every account.
bool DevService::expireAccessTokens(const QString &email)
{
    QJsonObject body;
    if (!email.isEmpty())
        body.insert(QStringLiteral("email"), email);
    return admin("POST", QStringLiteral("/__admin/expire-tokens"), body).has_value();
}

bool DevService::setPlanActive(const QString &email, bool active, double days)
{
    return admin("POST", QStringLiteral("/__admin/plan"),
                 {{QStringLiteral("email"), email}, {QStringLiteral("active"), active}, {QStringLiteral("days"), days}})
        .has_value();
}

// The email is percent-encoded so characters like '+' survive the query; a reply without "code"
// gives an empty string, not nullopt.
std::optional<QString> DevService::resetCode(const QString &email)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("email"), email);
    const auto answer = admin("GET", QStringLiteral("/__admin/reset-code?") + query.toString(QUrl::FullyEncoded));
    if (!answer)
        return std::nullopt;
    return answer->value(QLatin1String("code")).toString();
}

bool DevService::expireResetCode(const QString &email)
{
    return admin("POST", QStringLiteral("/__admin/expire-reset-code"), {{QStringLiteral("email"), email}}).has_value();
}

bool DevService::markPaid(const QString &paymentId)
{
    return admin("POST", QStringLiteral("/__admin/payments/%1/paid").arg(paymentId)).has_value();
}

// A failed call and an account with no payments both give an empty list.
QList<DevService::Payment> DevService::payments(const QString &email)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("email"), email);
    QList<Payment> list;
    const auto answer = admin("GET", QStringLiteral("/__admin/payments?") + query.toString(QUrl::FullyEncoded));
    if (!answer)
        return list;
    for (const QJsonValue &value : answer->value(QLatin1String("payments")).toArray()) {
        const QJsonObject json = value.toObject();
        list.append(Payment{json.value(QLatin1String("id")).toString(), json.value(QLatin1String("kind")).toString(),
                            json.value(QLatin1String("status")).toString(),
                            json.value(QLatin1String("amount")).toInteger(),
                            json.value(QLatin1String("qr_text")).toString()});
    }
    return list;
}

// Keyed by platform: if the service lists a platform twice, the later entry wins.
QHash<QString, DevService::PublishedInstaller> DevService::publishRelease(const Release &release)
{
    QHash<QString, PublishedInstaller> installers;
    const auto answer = admin("POST", QStringLiteral("/__admin/release"), release.toJson());
    if (!answer)
        return installers;
    for (const QJsonValue &value : answer->value(QLatin1String("releases")).toArray()) {
        const QJsonObject json = value.toObject();
        installers.insert(json.value(QLatin1String("platform")).toString(),
                          PublishedInstaller{json.value(QLatin1String("path")).toString(),
                                             json.value(QLatin1String("sha256")).toString().toLatin1(),
                                             json.value(QLatin1String("size")).toInteger()});
    }
    return installers;
}

bool DevService::setUpdateFault(const QString &mode, int tickMs)
{
    return admin("POST", QStringLiteral("/__admin/update-fault"),
                 {{QStringLiteral("mode"), mode}, {QStringLiteral("tick_ms"), tickMs}}).has_value();
}

// A request without a "status" field reads as 0, which the header defines as dropped.
QList<DevService::Request> DevService::requests()
{
    QList<Request> list;
    const auto answer = admin("GET", QStringLiteral("/__admin/requests"));
    if (!answer)
        return list;
    for (const QJsonValue &value : answer->value(QLatin1String("requests")).toArray()) {
        const QJsonObject json = value.toObject();
        list.append(Request{json.value(QLatin1String("method")).toString(),
                            json.value(QLatin1String("path")).toString(),
                            json.value(QLatin1String("status")).toInt(),
                            json.value(QLatin1String("idempotency_key")).toString(),
                            json.value(QLatin1String("replayed")).toBool(),
                            json.value(QLatin1String("injected")).toBool()});
    }
    return list;
}

// Each call fetches the whole log in one admin round trip; with no service running it counts 0.
int DevService::requestCount(const QString &method, const QString &path, std::optional<int> status)
{
    int count = 0;
    for (const Request &request : requests()) {
        if (request.method == method && request.path == path && (!status || request.status == *status))
            ++count;
    }
    return count;
}

// Drains stdout first so text printed just before exit stays available through output(); if the
// polite terminate gets no exit in 5 s, the process is killed. Resetting m_process makes
// isRunning() false and makes a second stop() return early.
void DevService::stop()
{
    if (!m_process)
        return;
    output();
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

// With no dataDir, the data lives under a QTemporaryDir owned by m_tempDir, so it is removed
// together with this object.
void DevService::start(const Options &options)
{
    if (options.dataDir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        m_dataDir = m_tempDir->path() + QStringLiteral("/data");
    } else {
        m_dataDir = options.dataDir;
    }
    const QString program = qEnvironmentVariable("TOVRA_BINARY_DIR") + QStringLiteral("/devservice/tovra-devservice");
    m_process = std::make_unique<QProcess>();
    // Stderr goes straight to the test's stderr; only stdout is parsed for the ready line.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Drained as it comes so that a chatty service never blocks on a full pipe.
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this] { output(); });
    // Port 0 lets the OS pick a free port; the address actually used is read back from the ready
    // line below.
    m_process->start(program, QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                          QStringLiteral("--data-dir"), m_dataDir, QStringLiteral("--fast-hash")}
                                  + options.extraArguments);
    if (!m_process->waitForStarted(10'000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process->errorString());
        return;
    }
    // The whole accumulated output is matched on each pass because the ready line may arrive in
    // several pieces; the loop also ends as soon as the process exits.
    static const QRegularExpression ready(QStringLiteral("listening on (https://\\S+)"));
    const QDeadlineTimer deadline(30'000);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        // qMax keeps the wait at least 1 ms as the deadline runs out.
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        const QRegularExpressionMatch match = ready.match(output());
        if (match.hasMatch()) {
            m_baseUrl = QUrl(match.captured(1));
            return;
        }
    }
    // The output is included so a failed start can be diagnosed from the test log.
    m_error = QStringLiteral("tovra-devservice did not report that it listens; output: %1").arg(output());
}

// Returns nullopt without touching the network when the service is not running; a reply that is
// not a JSON object yields an empty object rather than nullopt.
std::optional<QJsonObject> DevService::admin(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body)
{
    if (!isRunning())
        return std::nullopt;
    QNetworkAccessManager network;
    // pathAndQuery is absolute, so it replaces any path in the base URL while keeping scheme, host
    // and port.
    QUrl url = m_baseUrl.resolved(QUrl(pathAndQuery));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The service's CA is added to the defaults so TLS verification succeeds against its own
    // certificate.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(caCertificates());
    request.setSslConfiguration(ssl);
    // Bounds the wait: a hung service ends the loop below with an error instead of blocking the
    // test.
    request.setTransferTimeout(10'000);
    QNetworkReply *reply = network.sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // A nested loop blocks the caller but keeps processing events until the reply finishes.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // readAll below is still valid: deleteLater takes effect only in a later event cycle.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return QJsonDocument::fromJson(reply->readAll()).object();
}
