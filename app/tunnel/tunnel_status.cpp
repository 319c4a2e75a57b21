/*
 * Turns raw status events from the native side into TunnelStatus records. parseTunnelStatus reads
 * either a keyed map or a six-item list, using readNumber for the counters and readState, through
 * parseTunnelState, for the state. TunnelStatusStream::accept wraps it, logs and drops what fails
 * to parse, and suppresses a record equal to the last one delivered. tunnelStateName gives the
 * upper-case name back for each state.
 */
#include "tunnel/tunnel_status.h"

#include "core/log_categories.h"
#include "core/whole_number.h"

#include <QDebug>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace {

// A number as the native side sends it: integer, floating point or decimal string, held within the
// range of qint64; anything else (also NaN, "inf" or "nan") 0.
qint64 readNumber(const QVariant &value)
{
    // Booleans, characters and every type not listed fall to the default and read 0.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
        // Unsigned values above the qint64 maximum are clamped to it instead of wrapping negative.
        return qint64(std::min<quint64>(value.toULongLong(), std::numeric_limits<qint64>::max()));
    case QMetaType::Double:
    case QMetaType::Float:
        return WholeNumber::saturated<qint64>(value.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        // A plain integer string such as ' 42 ' is read exactly; anything else, like a fraction,
        // goes to parseDecimal, and no result there reads 0.
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
        const std::optional<double> number = WholeNumber::parseDecimal(value.toString());
        return number ? WholeNumber::saturated<qint64>(*number) : 0;
    }
    default:
        return 0;
    }
}

TunnelState readState(const QVariant &value)
{
    // A missing key or a null value is taken as Disconnected, while present text that matches no
    // name becomes Unrecognized.
    if (!value.isValid() || value.isNull())
        return TunnelState::Disconnected;
    return parseTunnelState(value.toString());
}

QVariant firstOf(const QVariantMap &map, const char *key, const char *alternative)
{
    // The first key wins whenever it is present, even with a null value: a map with state null and
    // status CONNECTED reads Disconnected.
    const auto it = map.constFind(QLatin1String(key));
    if (it != map.constEnd())
        return *it;
    return map.value(QLatin1String(alternative));
}

} // namespace

TunnelState parseTunnelState(const QString &text)
{
    // ' connected ' becomes CONNECTED here and matches.
    const QString state = text.trimmed().toUpper();
    if (state == u"CONNECTED")
        return TunnelState::Connected;
    if (state == u"CONNECTING")
        return TunnelState::Connecting;
    if (state == u"DISCONNECTED")
        return TunnelState::Disconnected;
    if (state == u"DISCONNECTING")
        return TunnelState::Disconnecting;
    if (state == u"RECONNECTING")
        return TunnelState::Reconnecting;
    return TunnelState::Unrecognized;
}

QString tunnelStateName(TunnelState state)
{
    switch (state) {
    case TunnelState::Connected:
        return QStringLiteral("CONNECTED");
    case TunnelState::Connecting:
        return QStringLiteral("CONNECTING");
    case TunnelState::Disconnected:
        return QStringLiteral("DISCONNECTED");
    case TunnelState::Disconnecting:
        return QStringLiteral("DISCONNECTING");
    case TunnelState::Reconnecting:
        return QStringLiteral("RECONNECTING");
    case TunnelState::Unrecognized:
        // Unrecognized, and any value outside the enumerators, falls through to UNRECOGNIZED.
        break;
    }
    return QStringLiteral("UNRECOGNIZED");
}

std::optional<TunnelStatus> parseTunnelStatus(const QVariant &payload, QString *error)
{
    TunnelStatus status;
    if (payload.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = payload.toMap();
        // A map never fails: each absent counter reads 0 and an absent state reads Disconnected.
        status.state = readState(firstOf(map, "state", "status"));
        status.durationSeconds = readNumber(map.value(QStringLiteral("duration")));
        status.uploadSpeed = readNumber(firstOf(map, "uploadSpeed", "upload_speed"));
        status.downloadSpeed = readNumber(firstOf(map, "downloadSpeed", "download_speed"));
        status.uploadTotal = readNumber(map.value(QStringLiteral("upload")));
        status.downloadTotal = readNumber(map.value(QStringLiteral("download")));
        return status;
    }
    if (payload.typeId() == QMetaType::QVariantList || payload.typeId() == QMetaType::QStringList) {
        // A QStringList converts to a list of strings, which readNumber and readState accept as
        // text.
        const QVariantList list = payload.toList();
        // Items past the sixth are ignored; fewer than six is malformed.
        if (list.size() < 6) {
            if (error)
                *error = QStringLiteral("status list has %1 items, expected 6").arg(list.size());
            return std::nullopt;
        }
        status.durationSeconds = readNumber(list.at(0));
        status.uploadSpeed = readNumber(list.at(1));
        status.downloadSpeed = readNumber(list.at(2));
        status.uploadTotal = readNumber(list.at(3));
        status.downloadTotal = readNumber(list.at(4));
        status.state = readState(list.at(5));
        return status;
    }
    if (error)
        *error = QStringLiteral("status payload is neither a map nor a list (%1)")
                     .arg(QString::fromLatin1(payload.typeName() ? payload.typeName() : "null"));
    return std::nullopt;
}

std::optional<TunnelStatus> TunnelStatusStream::accept(const QVariant &payload)
{
    QString why;
    const std::optional<TunnelStatus> status = parseTunnelStatus(payload, &why);
    if (!status) {
        qCDebug(lcTunnel).noquote() << "TunnelPlugin: dropped malformed status event:" << why;
        return std::nullopt;
    }
    // Comparing the optionals treats an empty m_last as unequal, so the first record after reset
    // is delivered; a malformed event leaves m_last untouched, so a repeat across it is still
    // dropped.
    if (m_last == status)
        return std::nullopt;
    m_last = status;
    return status;
}

void TunnelStatusStream::error(const QString &message)
{
    qCDebug(lcTunnel).noquote() << "TunnelPlugin: status stream error:" << message;
}
