#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class CheckoutCubit;
class PaymentCheckFlight;

// Waits for a QPay payment (an order or a top-up) by asking the service: every interval for at
// most maxChecks timer firings, whenever the application comes back to the foreground, and on
// request. Only one status request runs at a time; a check asked for meanwhile shares it. Paid
// is final: `confirmed` fires once, and later checks answer true without asking.
class PaymentWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CheckoutCubit *checkout READ checkout WRITE setCheckout NOTIFY settingsChanged)
    Q_PROPERTY(QString paymentId READ paymentId WRITE setPaymentId NOTIFY settingsChanged)
    Q_PROPERTY(int intervalMs READ intervalMs WRITE setIntervalMs NOTIFY settingsChanged)
    Q_PROPERTY(int maxChecks READ maxChecks WRITE setMaxChecks NOTIFY settingsChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY progressChanged)
    Q_PROPERTY(int pollTicks READ pollTicks NOTIFY progressChanged)
    Q_PROPERTY(bool timedOut READ timedOut NOTIFY progressChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY progressChanged)
    Q_PROPERTY(bool checkingByHand READ checkingByHand NOTIFY progressChanged)
    Q_PROPERTY(bool paid READ paid NOTIFY progressChanged)

public:
    static constexpr std::chrono::milliseconds defaultInterval{4000};
    static constexpr int defaultMaxChecks = 75;

    explicit PaymentWatch(QObject *parent = nullptr);
    PaymentWatch(CheckoutCubit *checkout, QString paymentId,
                 std::chrono::milliseconds interval = defaultInterval, int maxChecks = defaultMaxChecks,
                 QObject *parent = nullptr);
    ~PaymentWatch() override;

    CheckoutCubit *checkout() const { return m_checkout; }
    void setCheckout(CheckoutCubit *checkout);
    QString paymentId() const { return m_paymentId; }
    void setPaymentId(const QString &paymentId);
    int intervalMs() const { return m_intervalMs; }
    void setIntervalMs(int intervalMs);
    int maxChecks() const { return m_maxChecks; }
    void setMaxChecks(int maxChecks);

    bool polling() const { return m_timer.isActive(); }
    int pollTicks() const { return m_pollTicks; }
    bool timedOut() const { return m_timedOut; }
    // A status request is running.
    bool checking() const { return m_flight != nullptr; }
    bool checkingByHand() const { return m_checkingByHand; }
    bool paid() const { return m_paid; }

    // (Re)starts the timer from zero firings and checks whenever the application becomes active.
    Q_INVOKABLE void start();
    // Stops the timer and the foreground checks; a check in flight still completes.
    Q_INVOKABLE void stop();
    // True once the payment is confirmed. Shares the status request in flight when there is one.
    QCoro::Task<bool> check();
    // The user's "check now": marks checkingByHand while it runs and reports notReceived when
    // the payment is not confirmed.
    Q_INVOKABLE void checkByHand();

Q_SIGNALS:
    void settingsChanged();
    void progressChanged();
    // Once, with the payment (PaymentModel) the service confirmed.
    void confirmed(const QVariant &payment);
    void notReceived();

private:
    void onTimer();
    void onApplicationStateChanged(Qt::ApplicationState state);
    QCoro::Task<> runCheck(std::shared_ptr<PaymentCheckFlight> flight);
    QCoro::Task<> runCheckByHand();

    QPointer<CheckoutCubit> m_checkout;
    QString m_paymentId;
    int m_intervalMs = int(defaultInterval.count());
    int m_maxChecks = defaultMaxChecks;
    QTimer m_timer;
    QMetaObject::Connection m_foreground;
    int m_pollTicks = 0;
    bool m_timedOut = false;
    bool m_checkingByHand = false;
    bool m_paid = false;
    std::shared_ptr<PaymentCheckFlight> m_flight;
};
