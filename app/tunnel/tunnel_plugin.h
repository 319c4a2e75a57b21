#pragma once

#include "tunnel/tunnel_status.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <stdexcept>

// A failed plugin call. The text is internal English for the debug log, never shown to the user.
class TunnelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Arguments of initializeVless. The notification fields only mean something to mobile tunnels; they
// are kept so every implementation receives the same call.
struct TunnelInitOptions
{
    QString notificationIconResourceType = QString::fromLatin1("mipmap");
    QString notificationIconResourceName = QString::fromLatin1("ic_launcher");
    QString providerBundleIdentifier;
    QString groupIdentifier; // "group." + providerBundleIdentifier
};

// What a running tunnel carries. The whole device needs the network helper (tovra-netd) on
// Linux; without it the tunnel still runs, for the programs that use its proxy.
enum class TunnelScope {
    ProxyOnly,             // asked for: programs that use the loopback proxy
    WholeDevice,           // every program's TCP and DNS
    ProxyOnlyNoHelper,     // the whole device was asked for, but the helper is not installed
    ProxyOnlyHelperFailed, // the whole device was asked for, but the helper refused
    ProxyOnlyHelperLost,   // the whole device was carried until the helper stopped and did not come back
    SystemProxy,           // the whole device was asked for: programs that follow the system proxy
};

// Arguments of startVless.
struct TunnelStartOptions
{
    QString remark;                // server name shown by the tunnel
    QString config;                // compact Xray-core JSON configuration (see vless_link.h)
    QStringList blockedApps;       // empty: none
    QStringList bypassSubnets;     // empty: none
    bool proxyOnly = false;
    QString disconnectButtonName;  // caption of the tunnel's own disconnect control
};

// The native tunnel: what the connection controller and the token protector call. Calls must not
// overlap (the caller serialises them), with one exception: cancelDelayProbes. Every failure is
// thrown as TunnelError (or another std::exception) from the awaited task.
//
// Status events: statusChanged carries parsed, de-duplicated records. Nothing is delivered before
// the first initializeVless, which (re)opens the subscription; implementations hand raw payloads
// to receiveStatusPayload() and never emit statusChanged themselves.
class TunnelPlugin : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TunnelPlugin() override = default;

    // Prepares the tunnel; opens the status subscription (replacing an earlier one) first.
    virtual QCoro::Task<void> initializeVless(TunnelInitOptions options) = 0;
    // Whether the user allows a tunnel on this machine.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Completes when the start was accepted; the tunnel then reports through statusChanged.
    virtual QCoro::Task<void> startVless(TunnelStartOptions options) = 0;
    // Milliseconds for a GET of url through the running tunnel; negative when no 204 came back.
    virtual QCoro::Task<int> getConnectedServerDelay(QString url) = 0;
    // Stops the tunnel; completes at once when none runs. Probes still in flight end with it.
    virtual QCoro::Task<void> stopVless() = 0;
    // Ends every getConnectedServerDelay in flight soon, with a negative delay. It may be called
    // while a probe runs: a stop must not queue behind a probe that waits on a silent address.
    virtual void cancelDelayProbes() = 0;
    // Inverse operations over non-empty bytes; unprotectSecret refuses tampered or foreign data.
    virtual QCoro::Task<QByteArray> protectSecret(QByteArray plain) = 0;
    virtual QCoro::Task<QByteArray> unprotectSecret(QByteArray protectedBytes) = 0;
    // Makes everything protectSecret returned so far unreadable for good (its key is replaced);
    // later protections work as before. For when protected data cannot be deleted from disk.
    // Throws TunnelError when this tunnel cannot.
    virtual QCoro::Task<void> forgetSecrets();

    // The kill switch (off by default): while the user wants to be connected, from startVless
    // until stopVless (a core that dies on its own does not lift it), nothing leaves the machine
    // except through the tunnel. Turning it on takes effect at the next start; turning it off
    // lifts it at once.
    virtual void setKillSwitch(bool on) { m_killSwitch = on; }
    bool killSwitch() const { return m_killSwitch; }
    // What the tunnel carries; meaningful while one runs.
    TunnelScope scope() const { return m_scope; }
    // A kill switch left held by a client that ended without stopping (killed, crashed) still
    // blocks the device: until the next start, or a stop, lifts it. Off lifts it too.
    bool leftBlocked() const { return m_leftBlocked; }

Q_SIGNALS:
    void statusChanged(const TunnelStatus &status);
    void scopeChanged();
    void leftBlockedChanged();

protected:
    void setScope(TunnelScope scope);
    void setLeftBlocked(bool blocked);
    // Starts a fresh subscription: the next valid payload is delivered even if it equals the last.
    void openStatusSubscription();
    // One raw event of the native side (map or list form). Malformed payloads are logged and dropped;
    // an event equal to the previous one is delivered once.
    void receiveStatusPayload(const QVariant &payload);
    // An error on the native status stream: logged and dropped.
    void receiveStatusError(const QString &message);

private:
    TunnelStatusStream m_stream;
    bool m_subscribed = false;
    bool m_killSwitch = false;
    TunnelScope m_scope = TunnelScope::ProxyOnly;
    bool m_leftBlocked = false;
};
