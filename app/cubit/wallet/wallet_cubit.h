#pragma once

#include "core/cubit.h"
#include "checkout_models.h"
#include "cubit/wallet/wallet_state.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ApiService;

// The account's wallet: its balance with the latest movements, loaded side by side, and QPay
// invoices that top it up. A failed load keeps what was loaded; a failed top-up only records
// its message. The balance reloads only once a payment is confirmed.
class WalletCubit : public Cubit<WalletState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool hasWallet READ hasWallet NOTIFY stateChanged)
    Q_PROPERTY(double balance READ balance NOTIFY stateChanged)
    Q_PROPERTY(QString balanceFormatted READ balanceFormatted NOTIFY stateChanged)
    Q_PROPERTY(QVariantList transactions READ transactions NOTIFY stateChanged)
    Q_PROPERTY(QVariantList rewardTransactions READ rewardTransactions NOTIFY stateChanged)
    Q_PROPERTY(QVariant latestTransaction READ latestTransaction NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    explicit WalletCubit(ApiService &api, QObject *parent = nullptr);

    LoadStatus status() const { return state().status; }
    bool hasWallet() const { return state().wallet.has_value(); }
    // 0 while no wallet is loaded.
    double balance() const { return state().wallet ? state().wallet->balance : 0.0; }
    // The balance in dollars; "$0" while no wallet is loaded.
    QString balanceFormatted() const;
    // WalletTransaction values in the service's order (newest first from the service).
    QVariantList transactions() const;
    // Only the rewards earned on orders and the spendings on them.
    QVariantList rewardTransactions() const;
    // The first transaction of the list, or undefined.
    QVariant latestTransaction() const;
    QString error() const { return state().error.value_or(QString()); }

    QCoro::Task<> load();
    // The invoice, or none with the reason in `error`. Never changes the status.
    QCoro::Task<std::optional<QpayInvoice>> createTopup(qint64 amountMnt);
    void reset();

    // For QML, which cannot await: the invoice (QpayInvoice) or undefined.
    Q_INVOKABLE void requestLoad() { load(); }
    Q_INVOKABLE QCoro::QmlTask requestTopup(qint64 amountMnt);

private:
    ApiService &m_api;
};
