#pragma once

// Test fixture: one private tovra-devservice per test (loopback, a free port, its own data
// directory), with the seed's accounts and the admin calls that inject faults and read the
// request log. Header-only so that any test target can use it.
//
//     DevService service;
//     QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
//     ApiClient client({service.baseUrl(), service.caCertificates()});
//     service.addFault({.path = "/api/v1/servers", .status = 503});
//
// It needs the tovra-devservice target built (add_dependencies(<test> tovra-devservice)) and the
// TOVRA_BINARY_DIR and TOVRA_SOURCE_DIR variables that tovra_add_test sets.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

class DevService
{
public:
    struct Options
    {
        QString dataDir;             // empty: a fresh temporary directory
        QStringList extraArguments;  // e.g. {"--access-ttl", "2"}, {"--tunnel-port", "20443"}
    };

    struct Account
    {
        QString id;
        QString email;
        QString password;
    };

    // A misbehaviour for one path (see POST /__admin/faults).
    struct Fault
    {
        QString path;
        QByteArray method;                // empty: any
        int delayMs = 0;
        std::optional<int> status;        // replaces the real answer
        std::optional<QByteArray> body;   // with status; a JSON error object when not given
        QByteArray contentType;           // default application/json
        bool malformed = false;           // a JSON body cut short
        bool drop = false;                // close the connection without an answer
        int trickleMs = 0;                // the body in pieces, this long apart
        int times = 0;                    // 0: until cleared

        QJsonObject toJson() const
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
    };

    // A client release (see POST /__admin/release).
    struct Release
    {
        QString platform;                 // empty: windows and linux alike
        QString latest;
        QString minSupported;
        QString notes;
        QString url;                      // empty: the service's own installer address
        std::optional<QByteArray> installer;   // the installer's bytes
        std::optional<qint64> installerSize;   // or this many bytes of noise; neither: a stand-in script

        QJsonObject toJson() const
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
    };

    // What a published installer is on the service.
    struct PublishedInstaller
    {
        QString path; // /downloads/<platform>/<file>
        QByteArray sha256;
        qint64 size = 0;
    };

    struct Request
    {
        QString method;
        QString path;
        int status = 0; // 0: dropped
        QString idempotencyKey; // empty: none was sent
        bool replayed = false;  // answered from the service's idempotency cache
        bool injected = false;  // answered by a fault instead of the service
    };

    DevService() : DevService(Options{}) {}
    explicit DevService(const Options &options) { start(options); }
    ~DevService() { stop(); }
    DevService(const DevService &) = delete;
    DevService &operator=(const DevService &) = delete;

    bool isRunning() const { return m_process && m_process->state() == QProcess::Running && m_baseUrl.isValid(); }
    QString errorString() const { return m_error; }

    QUrl baseUrl() const { return m_baseUrl; }
    QString dataDir() const { return m_dataDir; }
    QString caPath() const { return m_dataDir + QStringLiteral("/ca.pem"); }
    QList<QSslCertificate> caCertificates() const { return QSslCertificate::fromPath(caPath()); }
    // Everything the service printed so far (one line per request, the password-reset mails).
    QString output() const
    {
        if (m_process)
            m_output += QString::fromUtf8(m_process->readAllStandardOutput());
        return m_output;
    }

    // Points ApiClient::Config::fromEnvironment() at this service.
    void exportToEnvironment() const
    {
        qputenv("TOVRA_API_BASE", m_baseUrl.toString().toUtf8());
        qputenv("TOVRA_API_CA", caPath().toUtf8());
    }

    // The seed's accounts: an active plan; no plan; a wallet with a balance (and a plan that ended
    // five days ago); all VPN device slots in use elsewhere; all sign-in device slots in use
    // elsewhere. Read from the seed, so no service needs to run.
    static Account demoAccount() { return account(QStringLiteral("demo@tovra.mn")); }
    static Account noPlanAccount() { return account(QStringLiteral("noplan@tovra.mn")); }
    static Account walletAccount() { return account(QStringLiteral("wallet@tovra.mn")); }
    static Account vpnLimitAccount() { return account(QStringLiteral("limit@tovra.mn")); }
    static Account signInLimitAccount() { return account(QStringLiteral("full@tovra.mn")); }
    static Account account(const QString &email)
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

    // Admin calls; each returns true when the service accepted it.
    bool addFault(const Fault &fault) { return admin("POST", QStringLiteral("/__admin/faults"), fault.toJson()).has_value(); }
    bool clearFaults() { return admin("DELETE", QStringLiteral("/__admin/faults")).has_value(); }
    // Clears the faults and the request log (not the accounts).
    bool reset() { return admin("POST", QStringLiteral("/__admin/reset")).has_value(); }
    bool setAccessTokenLifetime(int seconds)
    {
        return admin("POST", QStringLiteral("/__admin/config"), {{QStringLiteral("access_ttl_seconds"), seconds}}).has_value();
    }
    // false: a refresh answers with a new access token only, and the refresh token stays valid.
    bool setRotateRefreshTokens(bool rotate)
    {
        return admin("POST", QStringLiteral("/__admin/config"), {{QStringLiteral("rotate_refresh_tokens"), rotate}}).has_value();
    }
    // Makes every access token (or the account's) expire now; refresh tokens stay valid.
    bool expireAccessTokens(const QString &email = {})
    {
        QJsonObject body;
        if (!email.isEmpty())
            body.insert(QStringLiteral("email"), email);
        return admin("POST", QStringLiteral("/__admin/expire-tokens"), body).has_value();
    }
    bool setPlanActive(const QString &email, bool active, double days = 30)
    {
        return admin("POST", QStringLiteral("/__admin/plan"),
                     {{QStringLiteral("email"), email}, {QStringLiteral("active"), active}, {QStringLiteral("days"), days}})
            .has_value();
    }
    // The last password-reset code mailed to this address.
    std::optional<QString> resetCode(const QString &email)
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("email"), email);
        const auto answer = admin("GET", QStringLiteral("/__admin/reset-code?") + query.toString(QUrl::FullyEncoded));
        if (!answer)
            return std::nullopt;
        return answer->value(QLatin1String("code")).toString();
    }
    // Ends the lifetime of the code pending for this address now.
    bool expireResetCode(const QString &email)
    {
        return admin("POST", QStringLiteral("/__admin/expire-reset-code"), {{QStringLiteral("email"), email}}).has_value();
    }

    // Confirms a QPay payment (an order or a wallet top-up) as if the bank had paid it: an order
    // extends the plan and credits its cashback, a top-up credits the wallet.
    bool markPaid(const QString &paymentId)
    {
        return admin("POST", QStringLiteral("/__admin/payments/%1/paid").arg(paymentId)).has_value();
    }

    struct Payment
    {
        QString id;
        QString kind;   // "order" or "topup"
        QString status; // "pending" or "paid"
        qint64 amount = 0; // tögrög
        QString qrText;
    };
    // The account's payments, newest first.
    QList<Payment> payments(const QString &email)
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

    // Publishes a release; its installers by platform, or nothing when the service refused it.
    QHash<QString, PublishedInstaller> publishRelease(const Release &release)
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
    // How the installer downloads misbehave from now on: "none", "redirect", "html", "no_length",
    // "wrong_length", "wrong_checksum", "bad_signature", "oversize", "stalled", "slow" (one small
    // piece every `tickMs`).
    bool setUpdateFault(const QString &mode, int tickMs = 100)
    {
        return admin("POST", QStringLiteral("/__admin/update-fault"),
                     {{QStringLiteral("mode"), mode}, {QStringLiteral("tick_ms"), tickMs}}).has_value();
    }
    // The public half of the key that signs the release checksums (for TOVRA_UPDATE_KEY).
    QString releaseKeyPath() const { return m_dataDir + QStringLiteral("/update-key.pub"); }

    // API requests received since start or the last reset(), oldest first (admin calls excluded).
    QList<Request> requests()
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
    // How many requests with this method and path arrived (optionally: answered with `status`).
    int requestCount(const QString &method, const QString &path, std::optional<int> status = std::nullopt)
    {
        int count = 0;
        for (const Request &request : requests()) {
            if (request.method == method && request.path == path && (!status || request.status == *status))
                ++count;
        }
        return count;
    }

    void stop()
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

private:
    void start(const Options &options)
    {
        if (options.dataDir.isEmpty()) {
            m_tempDir = std::make_unique<QTemporaryDir>();
            m_dataDir = m_tempDir->path() + QStringLiteral("/data");
        } else {
            m_dataDir = options.dataDir;
        }
        const QString program = qEnvironmentVariable("TOVRA_BINARY_DIR") + QStringLiteral("/devservice/tovra-devservice");
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Drained as it comes so that a chatty service never blocks on a full pipe.
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this] { output(); });
        m_process->start(program, QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                              QStringLiteral("--data-dir"), m_dataDir, QStringLiteral("--fast-hash")}
                                      + options.extraArguments);
        if (!m_process->waitForStarted(10'000)) {
            m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process->errorString());
            return;
        }
        static const QRegularExpression ready(QStringLiteral("listening on (https://\\S+)"));
        const QDeadlineTimer deadline(30'000);
        while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
            m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            const QRegularExpressionMatch match = ready.match(output());
            if (match.hasMatch()) {
                m_baseUrl = QUrl(match.captured(1));
                return;
            }
        }
        m_error = QStringLiteral("tovra-devservice did not report that it listens; output: %1").arg(output());
    }

    std::optional<QJsonObject> admin(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body = {})
    {
        if (!isRunning())
            return std::nullopt;
        QNetworkAccessManager network;
        QUrl url = m_baseUrl.resolved(QUrl(pathAndQuery));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(caCertificates());
        request.setSslConfiguration(ssl);
        request.setTransferTimeout(10'000);
        QNetworkReply *reply = network.sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return std::nullopt;
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<QProcess> m_process;
    QString m_dataDir;
    QUrl m_baseUrl;
    QString m_error;
    mutable QString m_output;
};
