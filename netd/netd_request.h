#pragma once

#include "netd_protocol.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// A request to tovra-netd after validation: nothing in it is text the caller wrote, only numbers
// and parsed addresses.
struct NetdRequest
{
    enum class Command { CaptureOn, CaptureOff, KillSwitchOn, KillSwitchOff, Status };

    Command command = Command::Status;
    quint16 redirectPort = 0;    // CaptureOn
    quint16 dnsPort = 0;         // CaptureOn
    quint32 mark = 0;            // CaptureOn, KillSwitchOn
    QList<NetdServer> servers;   // CaptureOn, KillSwitchOn

    bool operator==(const NetdRequest &) const = default;
};

// A refused request; the text goes back to the caller.
struct NetdRequestError
{
    QString message;
};

// Reads one request line (without its line break). Refuses anything but a JSON object with a
// known command and exactly the fields it takes, each in range.
std::variant<NetdRequest, NetdRequestError> parseNetdRequest(const QByteArray &line);
