#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The pictures of the seeded articles, painted here rather than shipped: abstract gradients and
// shapes, one per name, encoded as PNG on first request and kept.
class NewsArt
{
public:
    // The PNG bytes, or nothing for an unknown name.
    std::optional<QByteArray> png(const QString &name);

private:
    QHash<QString, QByteArray> m_cache;
};
