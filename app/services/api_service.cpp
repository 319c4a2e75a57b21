#include "api_service.h"

#include <QJsonArray>

QList<QJsonObject> ApiService::items(const QJsonObject &json)
{
    QList<QJsonObject> result;
    const QJsonValue data = json.value(QLatin1String("data"));
    if (!data.isArray())
        return result;
    const QJsonArray array = data.toArray();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            result.append(element.toObject());
    }
    return result;
}
