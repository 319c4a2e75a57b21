#pragma once

#include <QSslConfiguration>
#include <QString>

#include <optional>

// A test CA (DIR/ca.pem) and a server certificate for 127.0.0.1 and localhost signed by it,
// created with the openssl command on first start and reused afterwards.
std::optional<QSslConfiguration> ensureServerTls(const QString &dataDir, QString *error);
