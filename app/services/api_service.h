#pragma once

#include <QJsonObject>
#include <QList>

class ApiClient;

// Endpoint facade of the non-account domains. Each domain adds its calls here; none adds
// behaviour beyond building paths, queries and bodies and decoding results.
class ApiService
{
public:
    explicit ApiService(ApiClient &client) : m_client(client) {}

    ApiClient &client() const { return m_client; }

    // The list rule of every list endpoint: the JSON objects under "data", in order; other
    // elements are skipped, and a "data" that is not a list gives an empty list.
    static QList<QJsonObject> items(const QJsonObject &json);

private:
    ApiClient &m_client;
};
