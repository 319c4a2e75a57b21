#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <optional>

// Lenient readers shared by the JSON models: they never throw, a missing or malformed value
// becomes a default.
namespace JsonRead {

// The first value, in key order, that is a non-empty text; other types are passed over.
std::optional<QString> firstString(const QJsonObject &json, std::initializer_list<const char *> keys);

// The text form of a value: texts as they are, integral numbers in decimal without a fraction,
// other numbers in their shortest form, booleans as "true"/"false", objects and lists as compact
// JSON, and an empty text for null or a missing value.
QString text(const QJsonValue &value);

// An ISO 8601 date or date-time (a blank may stand for the "T"; optional fraction, "Z" or
// offset) in local time; a value without a zone is taken as local. Anything else is none.
std::optional<QDateTime> dateTime(const QJsonValue &value);

} // namespace JsonRead
