/*
 * Builds JSON request bodies whose keys come out in the order they were added. The fields live in
 * a list of key/value pairs. toJson writes them out by hand, using QJsonDocument only to escape
 * each single key and value. toObject hands back a QJsonObject, which loses that order.
 */
#include "json_body.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QJsonDocument only writes arrays and objects; a one-element array gives the escaped value.
QByteArray encodeValue(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Example: the value a"b becomes ["a\"b"]; mid drops the first and last bracket and leaves
    // "a\"b". Compact output has no spaces to strip.
    return array.mid(1, array.size() - 2);
}

} // namespace

JsonBody::JsonBody(const QJsonObject &object)
{
    // QJsonObject iterates in sorted key order, so a body built from one starts out sorted.
    for (auto it = object.begin(); it != object.end(); ++it)
        m_fields.append({it.key(), it.value()});
}

JsonBody &JsonBody::add(const QString &key, const QJsonValue &value)
{
    m_fields.append({key, value});
    return *this;
}

QJsonObject JsonBody::toObject() const
{
    QJsonObject object;
    // When a key was added twice, the later insert replaces the earlier one here, while toJson
    // writes both.
    for (const auto &[key, value] : m_fields)
        object.insert(key, value);
    return object;
}

QByteArray JsonBody::toJson() const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += ',';
        // The QString key converts to a QJsonValue string, so it comes out quoted and escaped like
        // any value.
        out += encodeValue(m_fields[i].first);
        out += ':';
        out += encodeValue(m_fields[i].second);
    }
    out += '}';
    return out;
}
