/*
 * Polls the checkout service for one payment's status from three triggers (the timer, the
 * application returning to the foreground, the user's button) and routes all of them through
 * check(). check() joins the PaymentCheckFlight in progress or starts one; runCheck() resolves it,
 * records the paid state once and wakes every waiter through the flight's finished signal.
 */
#include "payment_watch.h"

#include "checkout_models.h"
#include "cubit/checkout/checkout_cubit.h"

#include <QCoroSignal>
#include <QGuiApplication>

// One status request and everyone waiting for its answer.
class PaymentCheckFlight : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    bool paid = false;

    void finish(bool result)
    {
        // The result is stored before done and the signal, so waiters resumed by finished read the
        // final answer.
        paid = result;
        done = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

PaymentWatch::PaymentWatch(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &PaymentWatch::onTimer);
}

PaymentWatch::PaymentWatch(CheckoutCubit *checkout, QString paymentId, std::chrono::milliseconds interval,
                           int maxChecks, QObject *parent)
    : PaymentWatch(parent)
{
    m_checkout = checkout;
    m_paymentId = std::move(paymentId);
    m_intervalMs = int(interval.count());
    m_maxChecks = maxChecks;
}

PaymentWatch::~PaymentWatch()
{
    stop();
}

void PaymentWatch::setCheckout(CheckoutCubit *checkout)
{
    if (m_checkout == checkout)
        return;
    m_checkout = checkout;
    Q_EMIT settingsChanged();
}

void PaymentWatch::setPaymentId(const QString &paymentId)
{
    if (m_paymentId == paymentId)
        return;
    m_paymentId = paymentId;
    Q_EMIT settingsChanged();
}

void PaymentWatch::setIntervalMs(int intervalMs)
{
    // Values below 1 are ignored; a running timer keeps its old interval until the next start().
    if (m_intervalMs == intervalMs || intervalMs < 1)
        return;
    m_intervalMs = intervalMs;
    Q_EMIT settingsChanged();
}

void PaymentWatch::setMaxChecks(int maxChecks)
{
    // Negative values are ignored; each timer firing reads maxChecks, so a change applies at once.
    if (m_maxChecks == maxChecks || maxChecks < 0)
        return;
    m_maxChecks = maxChecks;
    Q_EMIT settingsChanged();
}

void PaymentWatch::start()
{
    m_timer.stop();
    m_pollTicks = 0;
    m_timer.start(m_intervalMs);
    // An existing connection is kept, so repeated start() calls never double the foreground
    // checks.
    if (!m_foreground)
        m_foreground = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                               &PaymentWatch::onApplicationStateChanged);
    Q_EMIT progressChanged();
}

void PaymentWatch::stop()
{
    const bool wasPolling = m_timer.isActive();
    m_timer.stop();
    disconnect(m_foreground);
    m_foreground = {};
    if (wasPolling)
        Q_EMIT progressChanged();
}

void PaymentWatch::onTimer()
{
    ++m_pollTicks;
    // With the defaults, firings 1 to 75 each check (about five minutes at 4 s), and the 76th
    // stops the timer.
    if (m_pollTicks <= m_maxChecks) {
        check();
    } else {
        // Only the texts change from here: the foreground and hand checks keep working.
        m_timer.stop();
        m_timedOut = true;
    }
    Q_EMIT progressChanged();
}

void PaymentWatch::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        check();
}

QCoro::Task<bool> PaymentWatch::check()
{
    if (m_paid)
        co_return true;
    // The local shared pointer keeps the flight alive while waiting, even after runCheck() clears
    // m_flight.
    std::shared_ptr<PaymentCheckFlight> flight = m_flight;
    if (!flight) {
        flight = std::make_shared<PaymentCheckFlight>();
        m_flight = flight;
        Q_EMIT progressChanged();
        runCheck(flight);
    }
    // runCheck() may already have finished the flight; waiting for a signal that has already fired
    // would never resume.
    if (!flight->done)
        co_await qCoro(flight.get(), &PaymentCheckFlight::finished);
    co_return flight->paid;
}

QCoro::Task<> PaymentWatch::runCheck(std::shared_ptr<PaymentCheckFlight> flight)
{
    QPointer<PaymentWatch> self(this);
    QPointer<CheckoutCubit> checkout = m_checkout;
    std::optional<PaymentModel> payment;
    if (checkout && !m_paymentId.isEmpty())
        payment = co_await checkout->checkStatus(m_paymentId);
    // If the watch was destroyed during the request, its members cannot be touched, but waiters
    // still have to wake.
    if (!self) {
        flight->finish(false);
        co_return;
    }
    // Cleared before progressChanged so checking reads false, and a later check() starts a fresh
    // request.
    m_flight.reset();
    // Two checks never run together, yet the confirmation must not repeat whatever happens.
    const bool confirming = payment && !m_paid;
    if (confirming) {
        m_paid = true;
        m_timer.stop();
    }
    Q_EMIT progressChanged();
    if (confirming)
        Q_EMIT confirmed(QVariant::fromValue(*payment));
    flight->finish(m_paid);
}

void PaymentWatch::checkByHand()
{
    runCheckByHand();
}

QCoro::Task<> PaymentWatch::runCheckByHand()
{
    QPointer<PaymentWatch> self(this);
    m_checkingByHand = true;
    Q_EMIT progressChanged();
    const bool paid = co_await check();
    if (!self)
        co_return;
    m_checkingByHand = false;
    Q_EMIT progressChanged();
    if (!paid)
        Q_EMIT notReceived();
}

#include "payment_watch.moc"
