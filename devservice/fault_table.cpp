/*
 * Turns fault JSON into Fault records and hands them out per request. fromJson checks the path and
 * clamps the numbers. FaultTable::take finds the first fault matching a method and path and counts
 * it down. answer() builds the replacement response that a faulted request receives.
 */
#include "fault_table.h"

std::optional<Fault> Fault::fromJson(const QJsonObject &json)
{
    const QString path = json.value(QLatin1String("path")).toString();
    // A path without a leading '/', such as "v1/x", is refused just like a missing path.
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    Fault fault;
    fault.path = path;
    fault.method = json.value(QLatin1String("method")).toString().toUpper().toLatin1();
    // Negative delays, trickle times and counts are clamped to 0. Since times 0 means "until
    // cleared", "times": -3 makes the fault permanent.
    fault.delayMs = qMax(0, json.value(QLatin1String("delay_ms")).toInt());
    if (json.value(QLatin1String("status")).isDouble())
        fault.status = json.value(QLatin1String("status")).toInt();
    if (json.value(QLatin1String("body")).isString())
        fault.body = json.value(QLatin1String("body")).toString().toUtf8();
    const QString contentType = json.value(QLatin1String("content_type")).toString();
    if (!contentType.isEmpty())
        fault.contentType = contentType.toLatin1();
    fault.malformed = json.value(QLatin1String("malformed")).toBool();
    fault.drop = json.value(QLatin1String("drop")).toBool();
    fault.trickleMs = qMax(0, json.value(QLatin1String("trickle_ms")).toInt());
    fault.times = qMax(0, json.value(QLatin1String("times")).toInt());
    return fault;
}

DevResponse Fault::answer() const
{
    const int code = status.value_or(200);
    // The given status, or 200 when none was given, comes with a body cut off inside an array, so
    // a client's JSON parser reaches an unexpected end.
    if (malformed)
        return DevResponse{code, QByteArrayLiteral("{\"data\": [{\"id\": "), contentType};
    if (body)
        return DevResponse{code, *body, contentType};
    return DevResponse::error(code, QStringLiteral("Injected failure."));
}

std::optional<Fault> FaultTable::take(const QByteArray &method, const QString &path)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if (fault.path != path || (!fault.method.isEmpty() && fault.method != method))
            continue;
        // The copy is taken first because removeAt below destroys the element that `fault` refers
        // to.
        const Fault used = fault;
        // Only a counted fault is used up. With times 2, the first take leaves 1 and the second
        // removes the fault, while times 0 is never decremented.
        if (fault.times > 0 && --fault.times == 0)
            m_faults.removeAt(i);
        return used;
    }
    return std::nullopt;
}
