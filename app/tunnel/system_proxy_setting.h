#pragma once

#include <QString>

#include <memory>

// The per-user system proxy that most programs follow (on Windows the WinINet settings). Where no
// packet filter can take the whole device, the tunnel points it at its local HTTP inbound while it
// runs; the user's own values are kept first and put back afterwards.
class SystemProxySetting
{
public:
    virtual ~SystemProxySetting() = default;

    // Points the setting at `server` ("127.0.0.1:PORT"), keeping the user's values first unless
    // they are kept already (a run that ended without putting them back). False when refused.
    virtual bool apply(const QString &server) = 0;
    // Puts the user's values back; true when there is nothing left to put back.
    virtual bool restore() = 0;
    // Whether our values are applied, or were when the client last ended.
    virtual bool isApplied() const = 0;

    // This platform's setting, or null where the tunnel does not use one.
    static std::unique_ptr<SystemProxySetting> platform();
};
