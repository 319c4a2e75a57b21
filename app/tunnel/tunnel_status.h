#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// Reconnecting: the tunnel was lost while the user still wants it, and is being brought back.
enum class TunnelState { Connected, Connecting, Disconnected, Disconnecting, Unrecognized, Reconnecting };

// One status event of the tunnel.
struct TunnelStatus
{
    TunnelState state = TunnelState::Disconnected;
    qint64 durationSeconds = 0; // time connected
    qint64 uploadSpeed = 0;     // bytes per second
    qint64 downloadSpeed = 0;   // bytes per second
    qint64 uploadTotal = 0;     // bytes
    qint64 downloadTotal = 0;   // bytes

    bool operator==(const TunnelStatus &) const = default;
};
Q_DECLARE_METATYPE(TunnelStatus)

// Trimmed, case-insensitive: "CONNECTED", "CONNECTING", "DISCONNECTED", "DISCONNECTING", "RECONNECTING"; anything
// else is Unrecognized.
TunnelState parseTunnelState(const QString &text);
QString tunnelStateName(TunnelState state);

// Reads a raw event: a map with "state" (or "status"), "duration", "uploadSpeed"/"upload_speed",
// "downloadSpeed"/"download_speed", "upload", "download"; or a list of duration, upload speed,
// download speed, upload total, download total, state. Numbers may be decimal strings; any other
// value reads 0; a missing state reads DISCONNECTED. Returns nothing (and the reason in *error) for a
// payload that is neither a map nor a list of at least six items.
std::optional<TunnelStatus> parseTunnelStatus(const QVariant &payload, QString *error = nullptr);

// Turns a raw event stream into records: malformed payloads and stream errors are logged and
// dropped; identical consecutive records are delivered once.
class TunnelStatusStream
{
public:
    // Forget the last record (a new subscription).
    void reset() { m_last.reset(); }
    // The record to deliver for payload, or nothing (malformed or a repeat).
    std::optional<TunnelStatus> accept(const QVariant &payload);
    void error(const QString &message);

private:
    std::optional<TunnelStatus> m_last;
};
