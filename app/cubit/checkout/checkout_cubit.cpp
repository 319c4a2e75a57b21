/*
 * Runs one purchase's requests against ApiService and writes their answers into CheckoutState.
 * Each request takes a ticket (kind, token, epoch) before it awaits and writes afterwards only if
 * isCurrent still holds, so a newer request of the same kind, reset() or close() silently drops an
 * older answer. An ApiException supplies the service's message and code; any other exception is
 * logged and shown as a translated message without a code. The request* wrappers let QML use the
 * coroutines by turning an empty optional into an undefined QVariant.
 */
#include "cubit/checkout/checkout_cubit.h"

#include "core/log_categories.h"
#include "api_exception.h"
#include "api_service.h"
#include "cubit/plans/plan_labels.h"

#include <QDebug>

namespace {

// An empty optional becomes an invalid QVariant, which QML reads as undefined; otherwise the value
// is wrapped as it is.
template <typename T>
QVariant valueOrUndefined(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Awaits the typed task and converts its answer, because a QmlTask can only carry a QVariant.
template <typename T>
QCoro::Task<QVariant> asVariant(QCoro::Task<std::optional<T>> task)
{
    const std::optional<T> value = co_await std::move(task);
    co_return valueOrUndefined(value);
}

// QML passes an empty string for no cycle, while startCheckout expects nullopt.
std::optional<QString> cycleOrNone(const QString &cycle)
{
    return cycle.isEmpty() ? std::nullopt : std::optional(cycle);
}

} // namespace

CheckoutCubit::CheckoutCubit(ApiService &api, QObject *parent)
    : Cubit<CheckoutState>(CheckoutState{}, parent), m_api(api)
{
}

// Pre-increment makes the first token after a reset 1. Example: two quote requests take tokens 1
// and 2; when token 1's answer arrives, m_tokens for quote holds 2, so isCurrent rejects it.
CheckoutCubit::Ticket CheckoutCubit::take(Kind kind)
{
    return Ticket{kind, ++m_tokens[size_t(kind)], m_epoch};
}

// All three must hold: the cubit is open, no reset has happened since the ticket, and no later
// request of that kind has been taken.
bool CheckoutCubit::isCurrent(const Ticket &ticket) const
{
    return !isClosed() && ticket.epoch == m_epoch && m_tokens[size_t(ticket.kind)] == ticket.token;
}

QCoro::Task<> CheckoutCubit::loadPricing()
{
    // A second call during a load returns without taking a ticket. After reset() the status is
    // initial again, so a new load may start.
    if (state().pricingStatus == LoadStatus::loading)
        co_return;
    const Ticket ticket = take(Kind::pricing);
    // The error is cleared before the await, so an earlier failure does not stay visible during
    // the new load.
    emit(state().copyWith({.pricingStatus = LoadStatus::loading, .clearError = true}));
    try {
        PriceList priceList = co_await m_api.pricing();
        if (isCurrent(ticket))
            emit(state().copyWith({.pricingStatus = LoadStatus::success, .priceList = std::move(priceList)}));
    } catch (const ApiException &error) {
        if (isCurrent(ticket))
            emit(state().failed({.pricingStatus = LoadStatus::failure}, error.message, error.code));
    } catch (const std::exception &error) {
        qCDebug(lcCheckout) << "CheckoutCubit: pricing failed:" << error.what();
        if (isCurrent(ticket))
            emit(state().failed({.pricingStatus = LoadStatus::failure}, tr("Failed to load pricing."),
                                std::nullopt));
    }
}

QCoro::Task<std::optional<CheckoutQuote>> CheckoutCubit::loadQuote(QString cycle, QString package,
                                                                   bool useBonus)
{
    const Ticket ticket = take(Kind::quote);
    emit(state().copyWith({.quoteStatus = LoadStatus::loading, .clearQuote = true, .clearError = true}));
    // The code is sent only while the service's last verdict accepted it and promoCode is set.
    const std::optional<QString> promoCode =
        state().hasValidPromo() ? std::optional(state().promoCode) : std::nullopt;
    std::optional<CheckoutQuote> answer;
    try {
        CheckoutQuote quote = co_await m_api.checkoutQuote(cycle, package, promoCode, useBonus);
        // A stale request also returns nullopt to its caller, even when the service did answer.
        if (isCurrent(ticket)) {
            emit(state().copyWith({.quoteStatus = LoadStatus::success, .quote = quote}));
            answer = std::move(quote);
        }
    } catch (const ApiException &error) {
        if (isCurrent(ticket))
            emit(state().failed({.quoteStatus = LoadStatus::failure}, error.message, error.code));
    } catch (const std::exception &error) {
        qCDebug(lcCheckout) << "CheckoutCubit: quote failed:" << error.what();
        if (isCurrent(ticket))
            emit(state().failed({.quoteStatus = LoadStatus::failure}, tr("Failed to get a quote."),
                                std::nullopt));
    }
    co_return answer;
}

QCoro::Task<std::optional<PromoValidation>> CheckoutCubit::validatePromo(QString code, QString package)
{
    // The ticket is taken before the blank check, so a blank code still overtakes any check in
    // flight.
    const Ticket ticket = take(Kind::promo);
    const QString normalised = code.trimmed().toUpper();
    if (normalised.isEmpty()) {
        clearPromo();
        co_return std::nullopt;
    }
    emit(state().copyWith({.promoChecking = true, .clearError = true}));
    std::optional<PromoValidation> answer;
    try {
        PromoValidation promo = co_await m_api.validatePromo(normalised, package);
        if (isCurrent(ticket)) {
            // A refused code empties promoCode but keeps the verdict in promo, so the reason stays
            // readable while hasValidPromo is false.
            emit(state().copyWith({.promoChecking = false,
                                   .promoCode = promo.valid ? normalised : QString(),
                                   .promo = promo}));
            answer = std::move(promo);
        }
    } catch (const ApiException &error) {
        if (isCurrent(ticket))
            emit(state().failed({.promoChecking = false}, error.message, error.code));
    } catch (const std::exception &error) {
        qCDebug(lcCheckout) << "CheckoutCubit: promo check failed:" << error.what();
        if (isCurrent(ticket))
            emit(state().failed({.promoChecking = false}, tr("Failed to verify the code."), std::nullopt));
    }
    co_return answer;
}

void CheckoutCubit::clearPromo()
{
    // Quotes are also invalidated because a quote in flight may have been priced with the promo
    // being dropped.
    take(Kind::promo);
    take(Kind::quote);
    emit(state().copyWith({.promoChecking = false,
                           .quoteStatus = LoadStatus::initial,
                           .clearPromo = true,
                           .clearQuote = true}));
}

QCoro::Task<std::optional<CheckoutResult>> CheckoutCubit::startCheckout(QString package,
                                                                        std::optional<QString> cycle,
                                                                        bool useBonus)
{
    // While an order is being created, a second call returns nullopt without sending anything.
    if (state().submitting)
        co_return std::nullopt;
    const Ticket ticket = take(Kind::checkout);
    // The previous result is dropped so that the screens do not show the old order while the new
    // one is pending.
    emit(state().copyWith({.submitting = true, .clearResult = true, .clearError = true}));
    const std::optional<QString> promoCode =
        state().hasValidPromo() ? std::optional(state().promoCode) : std::nullopt;
    std::optional<CheckoutResult> answer;
    try {
        CheckoutResult result = co_await m_api.checkout(cycle, package, promoCode, useBonus);
        if (isCurrent(ticket)) {
            emit(state().copyWith({.submitting = false, .result = result}));
            answer = std::move(result);
        }
    } catch (const ApiException &error) {
        if (isCurrent(ticket))
            emit(state().failed({.submitting = false}, error.message, error.code));
    } catch (const std::exception &error) {
        qCDebug(lcCheckout) << "CheckoutCubit: checkout failed:" << error.what();
        if (isCurrent(ticket))
            emit(state().failed({.submitting = false}, tr("Failed to start purchase."), std::nullopt));
    }
    co_return answer;
}

QCoro::Task<std::optional<PaymentModel>> CheckoutCubit::checkStatus(QString paymentId)
{
    // This takes no ticket and checks only the epoch, so concurrent status polls do not cancel
    // each other. It never writes state.
    const int epoch = m_epoch;
    try {
        PaymentModel payment = co_await m_api.checkoutStatus(paymentId);
        // A payment that is not paid yet gives nullopt, the same answer as a failure.
        if (!isClosed() && epoch == m_epoch && payment.isPaid())
            co_return payment;
    } catch (const std::exception &error) {
        // Not paid yet as far as the caller knows; it keeps asking.
        qCDebug(lcCheckout) << "CheckoutCubit: status check failed:" << error.what();
    }
    co_return std::nullopt;
}

void CheckoutCubit::reset()
{
    // The new epoch invalidates every outstanding ticket and status check, so the zeroed tokens
    // cannot let an old ticket match.
    ++m_epoch;
    m_tokens.fill(0);
    emit(CheckoutState{});
}

void CheckoutCubit::close()
{
    // The epoch is raised as well as closing, so every pending answer fails the epoch comparison.
    ++m_epoch;
    Cubit<CheckoutState>::close();
}

QVariantList CheckoutCubit::cycles() const
{
    QVariantList list;
    for (const CyclePrice &price : state().priceList.displayOrder())
        list.append(QVariant::fromValue(price));
    return list;
}

QVariant CheckoutCubit::promo() const
{
    return valueOrUndefined(state().promo);
}

QVariant CheckoutCubit::quote() const
{
    return valueOrUndefined(state().quote);
}

QVariant CheckoutCubit::result() const
{
    return valueOrUndefined(state().result);
}

QCoro::QmlTask CheckoutCubit::requestQuote(const QString &cycle, const QString &package, bool useBonus)
{
    return asVariant(loadQuote(cycle, package, useBonus));
}

QCoro::QmlTask CheckoutCubit::requestPromo(const QString &code, const QString &package)
{
    return asVariant(validatePromo(code, package));
}

QCoro::QmlTask CheckoutCubit::requestCheckout(const QString &package, const QString &cycle, bool useBonus)
{
    return asVariant(startCheckout(package, cycleOrNone(cycle), useBonus));
}

QCoro::QmlTask CheckoutCubit::requestStatus(const QString &paymentId)
{
    return asVariant(checkStatus(paymentId));
}

QVariant CheckoutCubit::cyclePrice(const QString &cycle) const
{
    return valueOrUndefined(state().priceList.cycle(cycle));
}

QVariant CheckoutCubit::savingsPercent(const QString &cycle) const
{
    const std::optional<CyclePrice> price = state().priceList.cycle(cycle);
    // The answer is undefined when the cycle is not in the list or when savingsPercent itself
    // returns none.
    return price ? valueOrUndefined(price->savingsPercent(state().priceList.cycles)) : QVariant();
}

QString CheckoutCubit::cycleLabel(const QString &cycle) const
{
    return PlanLabels::cycle(cycle);
}

QString CheckoutCubit::packageLabel(const QString &package) const
{
    return PlanLabels::package(package);
}

QString CheckoutCubit::orderLabel(const QString &package, const QString &cycle) const
{
    return PlanLabels::order(package, cycle);
}

int CheckoutCubit::devicesOf(const QString &package) const
{
    return PlanLabels::devicesOf(package);
}
