/*
 * Supplies the QML engine with network managers whose every request carries the factory's SSL
 * configuration, so resources the engine loads trust the same certificates.
 */
#include "root/trusted_network_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

class TrustedNetworkManager : public QNetworkAccessManager
{
public:
    TrustedNetworkManager(QSslConfiguration ssl, QObject *parent)
        : QNetworkAccessManager(parent), m_ssl(std::move(ssl))
    {
    }

protected:
    // Copies the request and replaces its SSL settings with the stored ones before the base class
    // sends it.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        request.setSslConfiguration(m_ssl);
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    const QSslConfiguration m_ssl;
};

} // namespace

QNetworkAccessManager *TrustedNetworkFactory::create(QObject *parent)
{
    return new TrustedNetworkManager(m_ssl, parent);
}
