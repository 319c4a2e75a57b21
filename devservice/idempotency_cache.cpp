/*
 * Wraps a handler so that a repeated Idempotency-Key replays the stored answer. Entries are keyed
 * on method, path and key, and each stores a SHA-256 digest of the body beside the response. Once
 * capacity is reached, the oldest entry is evicted first.
 */
#include "idempotency_cache.h"

#include <QCryptographicHash>

IdempotencyCache::Answer IdempotencyCache::answer(const DevRequest &request,
                                                  const std::function<DevResponse()> &handler)
{
    const QByteArray key = request.headers.value("idempotency-key");
    if (key.isEmpty())
        return Answer{handler(), false};

    // "POST /v1/purchases k1" and "PUT /v1/purchases k1" are separate slots, so one key may serve
    // different calls.
    const QByteArray slot = request.method + ' ' + request.path.toUtf8() + ' ' + key;
    const QByteArray bodyDigest = QCryptographicHash::hash(request.body, QCryptographicHash::Sha256);
    const auto found = m_entries.constFind(slot);
    if (found != m_entries.constEnd()) {
        // This refusal is not stored, so the original answer stays in place for a retry with the
        // original body.
        if (found->bodyDigest != bodyDigest)
            return Answer{DevResponse::error(422, DevText{QStringLiteral("This Idempotency-Key was used for another request."), QStringLiteral("Энэ Idempotency-Key өөр хүсэлтэд ашиглагдсан байна.")},
                                             QStringLiteral("IDEMPOTENCY_KEY_REUSED")),
                          false};
        return Answer{found->response, true};
    }

    const DevResponse response = handler();
    // 401s and 5xx answers are not cached, so a retry with the same key runs the handler again.
    if (response.status != 401 && response.status < 500) {
        // The cache stores nothing until a response passes the filter above, so eviction happens
        // only when a new entry is about to be added.
        if (m_order.size() >= m_capacity)
            m_entries.remove(m_order.takeFirst());
        m_entries.insert(slot, Entry{bodyDigest, response});
        m_order.append(slot);
    }
    return Answer{response, false};
}
