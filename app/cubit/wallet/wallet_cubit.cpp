/*
 * Loads the wallet balance and its transactions as two requests in flight together, and creates
 * top-up invoices. Each emit goes through copyWith, which keeps status, wallet and list unless
 * given but replaces the error, so any emit without an error clears the previous one. Getters turn
 * the stored transaction list into QVariant lists for QML. requestTopup adapts createTopup's
 * optional invoice into a value QML can await.
 */
#include "cubit/wallet/wallet_cubit.h"

#include "core/log_categories.h"
#include "api_exception.h"
#include "api_service.h"
#include "core/task_join.h"
#include "l10n/money.h"

#include <QDebug>
#include <QPointer>

namespace {

QCoro::Task<QVariant> invoiceOrUndefined(QCoro::Task<std::optional<QpayInvoice>> task)
{
    const std::optional<QpayInvoice> invoice = co_await std::move(task);
    // An empty QVariant reaches QML as undefined, which is how callers tell a failed top-up apart.
    co_return invoice ? QVariant::fromValue(*invoice) : QVariant();
}

} // namespace

WalletCubit::WalletCubit(ApiService &api, QObject *parent)
    : Cubit<WalletState>(WalletState{}, parent), m_api(api)
{
}

QCoro::Task<> WalletCubit::load()
{
    // Overlapping loads are not ordered: the last answer to arrive wins.
    emit(state().copyWith({.status = LoadStatus::loading}));
    // The join runs on when the container goes (a sign-out, the window closing): nothing may be
    // emitted into a container that is gone.
    const QPointer<WalletCubit> self(this);
    try {
        // Both requests start before anything is awaited, so they run side by side; whenBoth
        // resumes only with both results.
        auto wallet = m_api.getWallet();
        auto transactions = m_api.listWalletTransactions();
        auto [loadedWallet, loadedTransactions] = co_await whenBoth(std::move(wallet), std::move(transactions));
        // self turns null if the container was destroyed while the requests ran.
        if (!self)
            co_return;
        emit(state().copyWith({.status = LoadStatus::success,
                               .wallet = std::move(loadedWallet),
                               .transactions = std::move(loadedTransactions)}));
    } catch (const ApiException &error) {
        // Failure keeps the previously loaded wallet and list, because copyWith leaves them
        // unchanged when they are not given.
        if (self)
            emit(state().copyWith({.status = LoadStatus::failure, .error = error.message}));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        qCDebug(lcCheckout) << "WalletCubit: load failed:" << error.what();
        emit(state().copyWith({.status = LoadStatus::failure, .error = tr("Failed to load wallet.")}));
    }
}

QCoro::Task<std::optional<QpayInvoice>> WalletCubit::createTopup(qint64 amountMnt)
{
    // An empty change set clears the last error and leaves the status alone.
    emit(state().copyWith({}));
    try {
        QpayInvoice invoice = co_await m_api.walletTopup(amountMnt);
        co_return invoice;
    } catch (const ApiException &error) {
        emit(state().copyWith({.error = error.message}));
    } catch (const std::exception &error) {
        qCDebug(lcCheckout) << "WalletCubit: top-up failed:" << error.what();
        emit(state().copyWith({.error = tr("Failed to create invoice.")}));
    }
    co_return std::nullopt;
}

void WalletCubit::reset()
{
    // Back to the initial status with no wallet, transactions or error.
    emit(WalletState{});
}

QString WalletCubit::balanceFormatted() const
{
    return formatUsd(balance());
}

QVariantList WalletCubit::transactions() const
{
    QVariantList list;
    for (const WalletTransaction &transaction : state().transactions)
        list.append(QVariant::fromValue(transaction));
    return list;
}

QVariantList WalletCubit::rewardTransactions() const
{
    QVariantList list;
    for (const WalletTransaction &transaction : state().transactions) {
        // Only order rewards (bonus) and spendings on orders (purchase) count.
        if (transaction.type == WalletTxnType::bonus || transaction.type == WalletTxnType::purchase)
            list.append(QVariant::fromValue(transaction));
    }
    return list;
}

QVariant WalletCubit::latestTransaction() const
{
    // The first entry in the service's order.
    return state().transactions.isEmpty() ? QVariant() : QVariant::fromValue(state().transactions.constFirst());
}

QCoro::QmlTask WalletCubit::requestTopup(qint64 amountMnt)
{
    return invoiceOrUndefined(createTopup(amountMnt));
}
