/*
 * Lenient readers shared by the models: text renders any JSON value as a string, isoDateTime
 * checks that text against a strict pattern before Qt parses it, dateTime converts the result to
 * local time, and wholeNumber reads integers from numbers or texts.
 */
#include "json_read.h"

#include "core/whole_number.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace JsonRead {

std::optional<QString> firstString(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Below 9e15 every integral double is exact and fits in qint64, so 3.0 prints as "3"; 2.5
        // and larger values take the 17-digit form.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

std::optional<QDateTime> isoDateTime(const QJsonValue &value)
{
    QString written = text(value).trimmed();
    if (written.isEmpty())
        return std::nullopt;
    // Only the forms of ISO 8601 the service sends: a date, optionally followed by a time with
    // seconds' fraction and a zone. Checked up front so that Qt's lenient parser accepts nothing more.
    static const QRegularExpression iso(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    if (!iso.match(written).hasMatch())
        return std::nullopt;
    // A date-time written with a blank, as "YYYY-MM-DD hh:mm", has the blank at index 10 replaced
    // by the T that Qt's ISO parser needs; a bare ten-character date is left as it is.
    if (written.size() > 10)
        written[10] = u'T';
    const QDateTime parsed = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

qint64 wholeNumber(const QJsonValue &value)
{
    std::optional<double> number;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        // toLongLong runs first so large integer texts stay exact, since a double past 2^53 would
        // drop their last digits; only texts it rejects, such as "7.5", go on to the decimal
        // reader.
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
        number = WholeNumber::parseDecimal(value.toString());
    }
    // A value that is neither number nor text leaves number empty and gives 0; std::round takes
    // 2.5 to 3 and -2.5 to -3.
    return number ? WholeNumber::saturated<qint64>(std::round(*number)) : 0;
}

std::optional<QDateTime> dateTime(const QJsonValue &value)
{
    const std::optional<QDateTime> written = isoDateTime(value);
    return written ? std::optional(written->toLocalTime()) : std::nullopt;
}

} // namespace JsonRead
