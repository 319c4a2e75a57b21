/*
 * Makes sure the data directory holds a test CA and a localhost server certificate, and turns the
 * server pair into a QSslConfiguration. When server.pem, server.key or ca.pem is missing, the
 * openssl command-line tool makes them. Each step runs inside the data directory, so relative file
 * names land there. The CA comes first, then the server key and request, which the CA then signs.
 */
#include "tls_setup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

namespace {

// Waits up to 60 seconds. A timeout, a crash or a non-zero exit becomes an error naming the
// subcommand (the first argument) with openssl's stderr, or saying the command is missing when it
// could not start.
bool openssl(const QStringList &arguments, const QString &workDir, QString *error)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2")
                     .arg(arguments.value(0),
                          process.error() == QProcess::FailedToStart
                              ? QStringLiteral("the openssl command is missing")
                              : QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool createCertificates(const QString &dir, QString *error)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Shared key options: a fresh P-256 EC key written without a passphrase (-nodes), so the
    // service can load it unattended.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"),
                            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                            QStringLiteral("-nodes")};
    // Self-signed CA, valid for 3650 days, allowed to sign certificates and CRLs.
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                   QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                   QStringLiteral("-days"), QStringLiteral("3650"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Tovra development CA"),
                                   QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                 dir, error))
        return false;
    // Each private key is set to owner read and write right after openssl creates it.
    QFile::setPermissions(dir + QStringLiteral("/ca.key"), ownerOnly);
    // The server key and a signing request for CN=localhost; the addresses clients check come from
    // the extensions file below.
    if (!openssl(QStringList{QStringLiteral("req")} + ecKey
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                   QStringLiteral("-out"), QStringLiteral("server.csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=localhost")},
                 dir, error))
        return false;
    QFile::setPermissions(dir + QStringLiteral("/server.key"), ownerOnly);

    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(extensions.fileName());
        return false;
    }
    extensions.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
                     "basicConstraints=critical,CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();
    // -CAcreateserial leaves a serial file beside ca.pem; the server certificate is valid for 825
    // days.
    const bool signedOk = openssl(
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
         QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
         QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
         QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
         QStringLiteral("825"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
        dir, error);
    // The request and the extensions file are removed whether or not signing succeeded.
    QFile::remove(dir + QStringLiteral("/server.csr"));
    QFile::remove(dir + QStringLiteral("/server.ext"));
    return signedOk;
}

} // namespace

std::optional<QSslConfiguration> ensureServerTls(const QString &dataDir, QString *error)
{
    const QDir dir(dataDir);
    const QString certPath = dir.filePath(QStringLiteral("server.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("server.key"));
    // If any of the three files is missing, all of them are made anew, including a new CA, so a
    // ca.pem copied elsewhere earlier no longer matches.
    if (!QFile::exists(certPath) || !QFile::exists(keyPath)
        || !QFile::exists(dir.filePath(QStringLiteral("ca.pem")))) {
        if (!createCertificates(dataDir, error))
            return std::nullopt;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certPath, QSsl::Pem);
    QFile keyFile(keyPath);
    if (chain.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1 or %2").arg(certPath, keyPath);
        return std::nullopt;
    }
    const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *error = QStringLiteral("%1 holds no usable EC key").arg(keyPath);
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(chain.first());
    configuration.setPrivateKey(key);
    // With VerifyNone the server does not ask clients for certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}
