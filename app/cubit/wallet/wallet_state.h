#pragma once

#include "core/load_status.h"
#include "wallet_models.h"

#include <QList>
#include <QString>

#include <optional>

// The account's balance and its latest movements, as the wallet, rewards and plans pages read them.
struct WalletState
{
    LoadStatus status = LoadStatus::initial;
    std::optional<WalletModel> wallet;
    QList<WalletTransaction> transactions; // in the service's order
    std::optional<QString> error;

    bool operator==(const WalletState &) const = default;

    // Status, wallet and list stay unless given; the error is exactly what is given, so a copy
    // without one clears it.
    struct Changes
    {
        std::optional<LoadStatus> status;
        std::optional<WalletModel> wallet;
        std::optional<QList<WalletTransaction>> transactions;
        std::optional<QString> error;
    };

    WalletState copyWith(Changes c) const
    {
        return {c.status.value_or(status), c.wallet ? std::move(c.wallet) : wallet,
                c.transactions.value_or(transactions), std::move(c.error)};
    }
};
