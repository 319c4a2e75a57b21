/*
 * Runs a script through a fresh libnftables context with output and errors buffered, returning the
 * error buffer's trimmed text, or a fixed message when it is empty.
 */
#include "nftables.h"

#include <nftables/libnftables.h>

#include <memory>

QString runNftScript(const QByteArray &script)
{
    const std::unique_ptr<nft_ctx, decltype(&nft_ctx_free)> context(nft_ctx_new(NFT_CTX_DEFAULT), &nft_ctx_free);
    if (!context)
        return QStringLiteral("cannot create an nftables context");
    // Buffering keeps nftables' messages off the process's streams and makes the error text
    // readable after a failed run.
    nft_ctx_buffer_output(context.get());
    nft_ctx_buffer_error(context.get());
    const QByteArray text = script; // nft_run_cmd_from_buffer wants a NUL-terminated buffer
    if (nft_run_cmd_from_buffer(context.get(), text.constData()) == 0)
        return {};
    const QString error = QString::fromUtf8(nft_ctx_get_error_buffer(context.get())).trimmed();
    return error.isEmpty() ? QStringLiteral("nftables refused the rules") : error;
}
