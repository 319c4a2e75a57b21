#pragma once

#include <QList>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslCertificate>

// The network access of QML (pictures the service links to) trusts what the API client trusts:
// the system's CAs plus the extra ones of the development setting. Thread-safe: QML calls
// create() from its loader threads.
class ServiceNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit ServiceNetworkFactory(QList<QSslCertificate> extraCaCertificates)
        : m_extraCaCertificates(std::move(extraCaCertificates))
    {
    }

    QNetworkAccessManager *create(QObject *parent) override;

private:
    const QList<QSslCertificate> m_extraCaCertificates;
};
