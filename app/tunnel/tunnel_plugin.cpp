/*
 * Gives every TunnelPlugin its shared state handling. Status payloads reach statusChanged only
 * after openStatusSubscription has run, and each passes through m_stream, which drops malformed
 * and repeated records; the scope and left-blocked setters emit only on a real change.
 */
#include "tunnel/tunnel_plugin.h"

void TunnelPlugin::openStatusSubscription()
{
    m_stream.reset();
    m_subscribed = true;
}

void TunnelPlugin::receiveStatusPayload(const QVariant &payload)
{
    if (!m_subscribed)
        return;
    if (const std::optional<TunnelStatus> status = m_stream.accept(payload))
        Q_EMIT statusChanged(*status);
}

void TunnelPlugin::receiveStatusError(const QString &message)
{
    m_stream.error(message);
}

QCoro::Task<void> TunnelPlugin::forgetSecrets()
{
    throw TunnelError("This tunnel cannot forget its secrets");
    // The co_return makes this a coroutine, so the throw reaches the caller when the task is
    // awaited, not at the call.
    co_return;
}

void TunnelPlugin::setLeftBlocked(bool blocked)
{
    if (m_leftBlocked == blocked)
        return;
    m_leftBlocked = blocked;
    Q_EMIT leftBlockedChanged();
}

void TunnelPlugin::setScope(TunnelScope scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    Q_EMIT scopeChanged();
}
