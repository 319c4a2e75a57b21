#pragma once

// Test fixture: one private tovra-devservice per test (loopback, a free port, its own data
// directory), with the seed's accounts and the admin calls that inject faults and read the
// request log.
//
//     DevService service;
//     QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
//     ApiClient client({service.baseUrl(), service.caCertificates()});
//     service.addFault({.path = "/api/v1/servers", .status = 503});
//
// It needs the tovra-devservice target built (add_dependencies(<test> tovra-devservice)) and the
// TOVRA_BINARY_DIR and TOVRA_SOURCE_DIR variables that tovra_add_test sets.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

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

        QJsonObject toJson() const;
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

        QJsonObject toJson() const;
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
    QString output() const;

    // Points ApiClient::Config::fromEnvironment() at this service.
    void exportToEnvironment() const;

    // The seed's accounts: an active plan; no plan; a wallet with a balance (and a plan that ended
    // five days ago); all VPN device slots in use elsewhere; all sign-in device slots in use
    // elsewhere. Read from the seed, so no service needs to run.
    static Account demoAccount() { return account(QStringLiteral("demo@tovra.mn")); }
    static Account noPlanAccount() { return account(QStringLiteral("noplan@tovra.mn")); }
    static Account walletAccount() { return account(QStringLiteral("wallet@tovra.mn")); }
    static Account vpnLimitAccount() { return account(QStringLiteral("limit@tovra.mn")); }
    static Account signInLimitAccount() { return account(QStringLiteral("full@tovra.mn")); }
    static Account account(const QString &email);

    // Admin calls; each returns true when the service accepted it.
    bool addFault(const Fault &fault);
    bool clearFaults();
    // Clears the faults and the request log (not the accounts).
    bool reset();
    bool setAccessTokenLifetime(int seconds);
    // false: a refresh answers with a new access token only, and the refresh token stays valid.
    bool setRotateRefreshTokens(bool rotate);
    // Makes every access token (or the account's) expire now; refresh tokens stay valid.
    bool expireAccessTokens(const QString &email = {});
    bool setPlanActive(const QString &email, bool active, double days = 30);
    // The last password-reset code mailed to this address.
    std::optional<QString> resetCode(const QString &email);
    // Ends the lifetime of the code pending for this address now.
    bool expireResetCode(const QString &email);

    // Confirms a QPay payment (an order or a wallet top-up) as if the bank had paid it: an order
    // extends the plan and credits its cashback, a top-up credits the wallet.
    bool markPaid(const QString &paymentId);

    struct Payment
    {
        QString id;
        QString kind;   // "order" or "topup"
        QString status; // "pending" or "paid"
        qint64 amount = 0; // tögrög
        QString qrText;
    };
    // The account's payments, newest first.
    QList<Payment> payments(const QString &email);

    // Publishes a release; its installers by platform, or nothing when the service refused it.
    QHash<QString, PublishedInstaller> publishRelease(const Release &release);
    // How the installer downloads misbehave from now on: "none", "redirect", "html", "no_length",
    // "wrong_length", "wrong_checksum", "bad_signature", "oversize", "stalled", "slow" (one small
    // piece every `tickMs`).
    bool setUpdateFault(const QString &mode, int tickMs = 100);
    // The public half of the key that signs the release checksums (for TOVRA_UPDATE_KEY).
    QString releaseKeyPath() const { return m_dataDir + QStringLiteral("/update-key.pub"); }

    // API requests received since start or the last reset(), oldest first (admin calls excluded).
    QList<Request> requests();
    // How many requests with this method and path arrived (optionally: answered with `status`).
    int requestCount(const QString &method, const QString &path, std::optional<int> status = std::nullopt);

    void stop();

private:
    void start(const Options &options);
    std::optional<QJsonObject> admin(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body = {});

    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<QProcess> m_process;
    QString m_dataDir;
    QUrl m_baseUrl;
    QString m_error;
    mutable QString m_output;
};
