/*
 * Converts tokens between plain text and the stored protected text, with the tunnel plugin doing
 * the sealing. protect turns the token into UTF-8 bytes, seals them, encodes them as Base64 and
 * adds the prefix. restore undoes those steps in reverse, and passes text without the prefix
 * through unchanged.
 */
#include "services/session/token_protector.h"

#include "tunnel/tunnel_plugin.h"

#include <QStringDecoder>

#include <stdexcept>

bool TokenProtector::isProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(kPrefix));
}

QCoro::Task<QString> TokenProtector::protect(QString value)
{
    const QByteArray plain = value.toUtf8();
    const QByteArray sealed = co_await m_plugin.protectSecret(plain);
    if (sealed.isEmpty())
        throw std::runtime_error("Secret protection failed");
    // Base64 output is pure ASCII, so fromLatin1 converts it exactly.
    co_return QLatin1String(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

QCoro::Task<std::optional<QString>> TokenProtector::restore(std::optional<QString> stored)
{
    if (!stored)
        co_return std::nullopt;
    if (!isProtected(*stored))
        co_return stored;
    // The prefix is cut off by its byte length. AbortOnBase64DecodingErrors makes any stray
    // character a failure instead of being silently skipped.
    const auto decoded = QByteArray::fromBase64Encoding(stored->mid(int(qstrlen(kPrefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("Invalid Base64 in a protected token");
    const QByteArray sealedBytes = *decoded;
    const QByteArray plain = co_await m_plugin.unprotectSecret(sealedBytes);
    // An empty result is taken as the plugin refusing, just as in protect.
    if (plain.isEmpty())
        throw std::runtime_error("Secret restore failed");
    // Checking hasError rejects invalid UTF-8 sequences, which would otherwise turn into
    // replacement characters inside a token.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(plain);
    if (utf8.hasError())
        throw std::runtime_error("A protected token is not valid UTF-8");
    co_return text;
}

QCoro::Task<> TokenProtector::forgetAll()
{
    co_await m_plugin.forgetSecrets();
}
