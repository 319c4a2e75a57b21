#pragma once

#include "server_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace VpnStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(VpnStatus)
// New values go at the end: stored values compare the numbers.
enum class VpnStatus { disconnected, connecting, connected, reconnecting };
Q_ENUM_NS(VpnStatus)
// The names QML reads: `VpnStatus.Connected`.
enum QmlName {
    Disconnected = int(VpnStatus::disconnected),
    Connecting = int(VpnStatus::connecting),
    Connected = int(VpnStatus::connected),
    Reconnecting = int(VpnStatus::reconnecting),
};
Q_ENUM_NS(QmlName)
} // namespace VpnStatusNs
using VpnStatusNs::VpnStatus;

// The connection as the home page, the shell, the tray and the access guard see it.
struct VpnState
{
    VpnStatus status = VpnStatus::disconnected;
    VpnServer selectedServer; // the placeholder until the user picks one
    qint64 connectedSeconds = 0;
    qint64 uploadSpeedBps = 0;
    qint64 downloadSpeedBps = 0;
    int pingMs = 0;
    std::optional<QString> error;
    bool needsPlan = false;
    bool deviceLimitReached = false;

    // The server compares by identity (see VpnServer).
    bool operator==(const VpnState &) const = default;

    // Fields not given keep their value, except the message and the two flags: they live for
    // exactly one state.
    struct Changes
    {
        std::optional<VpnStatus> status;
        std::optional<VpnServer> selectedServer;
        std::optional<qint64> connectedSeconds;
        std::optional<qint64> uploadSpeedBps;
        std::optional<qint64> downloadSpeedBps;
        std::optional<int> pingMs;
        std::optional<QString> error;
        bool needsPlan = false;
        bool deviceLimitReached = false;
    };

    VpnState copyWith(const Changes &c) const
    {
        VpnState next;
        next.status = c.status.value_or(status);
        next.selectedServer = c.selectedServer.value_or(selectedServer);
        next.connectedSeconds = c.connectedSeconds.value_or(connectedSeconds);
        next.uploadSpeedBps = c.uploadSpeedBps.value_or(uploadSpeedBps);
        next.downloadSpeedBps = c.downloadSpeedBps.value_or(downloadSpeedBps);
        next.pingMs = c.pingMs.value_or(pingMs);
        next.error = c.error;
        next.needsPlan = c.needsPlan;
        next.deviceLimitReached = c.deviceLimitReached;
        return next;
    }

    bool isActive() const { return status != VpnStatus::disconnected; }

    // Hours, minutes and seconds, each at least two digits: 3725 s reads "01:02:05".
    QString elapsedFormatted() const
    {
        const qint64 seconds = qMax<qint64>(0, connectedSeconds);
        const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
        return two(seconds / 3600) + u':' + two(seconds / 60 % 60) + u':' + two(seconds % 60);
    }
};
