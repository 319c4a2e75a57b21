/*
 * Builds the network managers that QML's engine uses. Without extra CAs it hands out a plain
 * QNetworkAccessManager. With them, it returns a subclass that adds those certificates to the SSL
 * configuration of every request before passing it on, on top of the CAs that configuration
 * already holds.
 */
#include "root/service_network_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

class TrustingNetworkAccessManager : public QNetworkAccessManager
{
public:
    TrustingNetworkAccessManager(QList<QSslCertificate> extraCaCertificates, QObject *parent)
        : QNetworkAccessManager(parent), m_extraCaCertificates(std::move(extraCaCertificates))
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *outgoingData) override
    {
        // The request arrives as const, so a copy carries the changed SSL configuration and the
        // caller's request is left as it was.
        QNetworkRequest request(original);
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.addCaCertificates(m_extraCaCertificates);
        request.setSslConfiguration(ssl);
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }

private:
    const QList<QSslCertificate> m_extraCaCertificates;
};

} // namespace

QNetworkAccessManager *ServiceNetworkFactory::create(QObject *parent)
{
    // With nothing to add, the default SSL behaviour is kept unchanged.
    if (m_extraCaCertificates.isEmpty())
        return new QNetworkAccessManager(parent);
    return new TrustingNetworkAccessManager(m_extraCaCertificates, parent);
}
