#pragma once

#include <QByteArray>
#include <QString>

// Runs an nftables script through libnftables, in one transaction, as `nft -f` would: no child
// process, no shell, no search path. Returns the error text, empty on success.
QString runNftScript(const QByteArray &script);
