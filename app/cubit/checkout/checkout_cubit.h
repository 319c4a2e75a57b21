#pragma once

#include "core/cubit.h"
#include "cubit/checkout/checkout_state.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class ApiService;

// Holds one purchase through its four server steps: the price list, the quote (with a promo code
// and the wallet bonus), the order (a QPay invoice or an order already paid) and the payment's
// status. Each kind of request can be overtaken by a newer one of its kind, by reset() on
// sign-out or by close(); only the latest request of a kind in the present epoch may write, and
// any other answer is dropped without a trace. Every figure comes from the service.
class CheckoutCubit : public Cubit<CheckoutState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(LoadStatusNs::LoadStatus pricingStatus READ pricingStatus NOTIFY stateChanged)
    Q_PROPERTY(QVariantList cycles READ cycles NOTIFY stateChanged)
    Q_PROPERTY(bool promoChecking READ promoChecking NOTIFY stateChanged)
    Q_PROPERTY(QString promoCode READ promoCode NOTIFY stateChanged)
    Q_PROPERTY(QVariant promo READ promo NOTIFY stateChanged)
    Q_PROPERTY(bool hasValidPromo READ hasValidPromo NOTIFY stateChanged)
    Q_PROPERTY(bool hasFreePromo READ hasFreePromo NOTIFY stateChanged)
    Q_PROPERTY(LoadStatusNs::LoadStatus quoteStatus READ quoteStatus NOTIFY stateChanged)
    Q_PROPERTY(QVariant quote READ quote NOTIFY stateChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(QVariant result READ result NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged)

public:
    explicit CheckoutCubit(ApiService &api, QObject *parent = nullptr);

    LoadStatus pricingStatus() const { return state().pricingStatus; }
    // The price list's cycles in display order (CyclePrice values).
    QVariantList cycles() const;
    bool promoChecking() const { return state().promoChecking; }
    QString promoCode() const { return state().promoCode; }
    // Each of these is its model as a value, or undefined when there is none.
    QVariant promo() const;
    bool hasValidPromo() const { return state().hasValidPromo(); }
    bool hasFreePromo() const { return state().hasFreePromo(); }
    LoadStatus quoteStatus() const { return state().quoteStatus; }
    QVariant quote() const;
    bool submitting() const { return state().submitting; }
    QVariant result() const;
    QString error() const { return state().error.value_or(QString()); }
    QString errorCode() const { return state().errorCode.value_or(QString()); }

    // Does nothing while the price list is loading.
    QCoro::Task<> loadPricing();
    // Carries the promo code only while the service has accepted one.
    QCoro::Task<std::optional<CheckoutQuote>> loadQuote(QString cycle, QString package, bool useBonus);
    // Sends the code trimmed and in upper case; a blank code clears the promo instead. A refused
    // code stays in `promo` with its reason while no code is held.
    QCoro::Task<std::optional<PromoValidation>> validatePromo(QString code, QString package);
    // Drops the promo and the quote, and every promo check and quote still in flight.
    Q_INVOKABLE void clearPromo();
    // None at once, sending nothing, while an order is being created.
    QCoro::Task<std::optional<CheckoutResult>> startCheckout(QString package,
                                                             std::optional<QString> cycle = std::nullopt,
                                                             bool useBonus = false);
    // The payment once it is paid; none while it is not, on any failure, and after a reset or
    // close. Never changes the state.
    QCoro::Task<std::optional<PaymentModel>> checkStatus(QString paymentId);
    // Back to the initial state; every answer still in flight is dropped. Called on sign-out.
    void reset();
    void close() override;

    // For QML, which cannot await: the same operations, each promising its result (the model,
    // or undefined for none). An empty cycle stands for none.
    Q_INVOKABLE void requestPricing() { loadPricing(); }
    Q_INVOKABLE QCoro::QmlTask requestQuote(const QString &cycle, const QString &package, bool useBonus);
    Q_INVOKABLE QCoro::QmlTask requestPromo(const QString &code, const QString &package);
    Q_INVOKABLE QCoro::QmlTask requestCheckout(const QString &package, const QString &cycle, bool useBonus);
    Q_INVOKABLE QCoro::QmlTask requestStatus(const QString &paymentId);

    // Derived values of the price list and the shared labels, in the language of the call.
    // The CyclePrice of that name, or undefined.
    Q_INVOKABLE QVariant cyclePrice(const QString &cycle) const;
    // The saving of that cycle against the monthly one in whole percent, or undefined.
    Q_INVOKABLE QVariant savingsPercent(const QString &cycle) const;
    Q_INVOKABLE QString cycleLabel(const QString &cycle) const;
    Q_INVOKABLE QString packageLabel(const QString &package) const;
    Q_INVOKABLE QString orderLabel(const QString &package, const QString &cycle) const;
    Q_INVOKABLE int devicesOf(const QString &package) const;

private:
    enum class Kind { pricing, quote, promo, checkout };
    struct Ticket
    {
        Kind kind;
        int token;
        int epoch;
    };

    // A new request of that kind: from now on only it may write for its kind.
    Ticket take(Kind kind);
    bool isCurrent(const Ticket &ticket) const;

    ApiService &m_api;
    int m_epoch = 0;
    std::array<int, 4> m_tokens{}; // latest token per kind; 0: none since the last reset
};
