#pragma once

#include "http_types.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

// Answers a request that repeats an "Idempotency-Key" with the first answer given under that key,
// so a call the client repeats is carried out once. Keys count per method and path. An answer the
// handler gave without acting (401: not signed in) is not kept, so the one retry after a token
// refresh runs; nor is a failure of the service itself (5xx), which the client may try again. The
// same key with another body is refused with 422.
class IdempotencyCache
{
public:
    explicit IdempotencyCache(qsizetype capacity = 10'000) : m_capacity(capacity) {}

    struct Answer
    {
        DevResponse response;
        bool replayed = false; // given from the cache, the handler did not run
    };

    // Runs `handler` unless the request repeats a key already answered.
    Answer answer(const DevRequest &request, const std::function<DevResponse()> &handler);

private:
    struct Entry
    {
        QByteArray bodyDigest;
        DevResponse response;
    };

    QHash<QByteArray, Entry> m_entries;
    QList<QByteArray> m_order; // oldest first, for eviction
    qsizetype m_capacity;
};
