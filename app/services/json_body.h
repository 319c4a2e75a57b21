#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

// A JSON object body that keeps its keys in the order they were added (QJsonObject sorts them).
class JsonBody
{
public:
    JsonBody() = default;
    JsonBody(std::initializer_list<QPair<QString, QJsonValue>> fields) : m_fields(fields) {}
    JsonBody(const QJsonObject &object);

    JsonBody &add(const QString &key, const QJsonValue &value);
    bool isEmpty() const { return m_fields.isEmpty(); }
    QJsonObject toObject() const;
    QByteArray toJson() const;

private:
    QList<QPair<QString, QJsonValue>> m_fields;
};
