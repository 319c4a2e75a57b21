#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QSslConfiguration>

// Gives the QML engine network managers that trust what the API client trusts, so pictures the
// service points at (bank logos, invoice pictures) load from a service with its own test CA too.
// The engine calls create() from its loader threads; the factory holds nothing mutable.
class TrustedNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit TrustedNetworkFactory(QSslConfiguration ssl) : m_ssl(std::move(ssl)) {}

    QNetworkAccessManager *create(QObject *parent) override;

private:
    const QSslConfiguration m_ssl;
};
