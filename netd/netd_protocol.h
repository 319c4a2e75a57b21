#pragma once

#include <QHostAddress>

// The requests tovra-netd takes over its Unix socket, shared by the helper and the client. One
// JSON object per line each way. A request names a command and only the fields that command
// takes; the answer is {"ok": true, "capture": bool, "killSwitch": bool} or
// {"ok": false, "error": text}.
//
//   {"command": "capture-on", "redirectPort": 1-65535, "dnsPort": 1-65535, "mark": 1-4294967295,
//    "servers": [{"address": "IPv4 or IPv6 address", "port": 1-65535, "protocol": "tcp" or "udp"}, ...]}
//   {"command": "capture-off"}
//   {"command": "kill-switch-on", "mark": ..., "servers": [...]}
//   {"command": "kill-switch-off"}
//   {"command": "status"}
namespace NetdProtocol {
inline constexpr const char *kCommand = "command";
inline constexpr const char *kCaptureOn = "capture-on";
inline constexpr const char *kCaptureOff = "capture-off";
inline constexpr const char *kKillSwitchOn = "kill-switch-on";
inline constexpr const char *kKillSwitchOff = "kill-switch-off";
inline constexpr const char *kStatus = "status";
inline constexpr const char *kRedirectPort = "redirectPort";
inline constexpr const char *kDnsPort = "dnsPort";
inline constexpr const char *kMark = "mark";
inline constexpr const char *kServers = "servers";
inline constexpr const char *kAddress = "address";
inline constexpr const char *kPort = "port";
inline constexpr const char *kProtocol = "protocol";
inline constexpr const char *kTcp = "tcp";
inline constexpr const char *kUdp = "udp";
inline constexpr const char *kOk = "ok";
inline constexpr const char *kError = "error";
inline constexpr const char *kCapture = "capture";
inline constexpr const char *kKillSwitch = "killSwitch";

// Where the helper listens unless told otherwise (the systemd socket unit uses the same path).
inline constexpr const char *kDefaultSocket = "/run/tovra-netd.sock";
// Longest request line; anything longer is refused and the connection closed.
inline constexpr int kMaxLine = 4096;
// Most servers one request may name.
inline constexpr int kMaxServers = 16;
} // namespace NetdProtocol

// Where the tunnel's core reaches its server: the one destination the rules let pass untouched.
// Only its port and protocol, so that nothing else addressed to that machine (a resolver on it,
// another service) leaves outside the tunnel.
struct NetdServer
{
    enum class Protocol { Tcp, Udp };

    QHostAddress address; // unicast, without scope
    quint16 port = 0;
    Protocol protocol = Protocol::Tcp;

    bool operator==(const NetdServer &) const = default;
};
