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

// An ISO 8601 date or date-time in the text form of a value (a blank may stand for the "T";
// optional seconds' fraction, "Z" or offset), in the zone it was written in; a value without a
// zone is taken as local. Anything else, a missing value or null included, is none.
std::optional<QDateTime> isoDateTime(const QJsonValue &value);

// A whole number from a JSON number or a decimal text (trimmed): a fraction rounds half away from
// zero, a number beyond qint64's range gives its nearest bound; anything else (null, booleans,
// lists, objects, other texts) gives 0.
qint64 wholeNumber(const QJsonValue &value);

// The same date or date-time as isoDateTime, in local time.
std::optional<QDateTime> dateTime(const QJsonValue &value);

} // namespace JsonRead
