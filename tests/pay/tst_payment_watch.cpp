// Waiting for a QPay payment on a scripted checkout: the service answers each status request when
// the test says, so the shared check, the once-only confirmation and the end of automatic
// checking can be staged exactly. The interval is shortened; nothing waits for the real 4 s.

#include "cubit/checkout/checkout_cubit.h"
#include "screens/billing/payment_watch.h"
#include "scripted_api_service.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const char *const pending = R"({"id":"pay-1","status":"pending"})";
const char *const paid = R"({"id":"pay-1","status":"paid","provider":"qpay","paid_at":"2026-03-01T10:00:00Z"})";

// Answers every status request still waiting with `body`; true when the watch has timed out.
bool answerPending(ScriptedApiService &api, PaymentWatch &watch)
{
    for (const auto &call : api.calls) {
        if (!call.reply->isSettled())
            call.answer(pending);
    }
    return watch.timedOut();
}

struct CheckOutcome
{
    bool done = false;
    bool paid = false;
};

QCoro::Task<> collect(QCoro::Task<bool> task, std::shared_ptr<CheckOutcome> outcome)
{
    outcome->paid = co_await std::move(task);
    outcome->done = true;
}

std::shared_ptr<CheckOutcome> check(PaymentWatch &watch)
{
    auto outcome = std::make_shared<CheckOutcome>();
    collect(watch.check(), outcome);
    return outcome;
}

} // namespace

class TestPaymentWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paidOnThirdPoll()
    {
        ScriptedApiService api;
        CheckoutCubit checkout(api);
        PaymentWatch watch(&checkout, u"pay-1"_s, 5ms);
        QSignalSpy confirmed(&watch, &PaymentWatch::confirmed);
        watch.start();
        QVERIFY(watch.polling());

        QTRY_COMPARE(api.calls.size(), 1);
        QCOMPARE(api.last().path, u"/api/v1/checkout/pay-1"_s);
        api.last().answer(pending);
        // A failing status request only means "not yet".
        QTRY_COMPARE(api.calls.size(), 2);
        api.last().fail(ApiException(502, u"Bad gateway"_s));
        QTRY_COMPARE(api.calls.size(), 3);
        api.last().answer(paid);

        QTRY_COMPARE(confirmed.size(), 1);
        QVERIFY(watch.paid());
        QVERIFY(!watch.polling());
        const PaymentModel payment = confirmed.at(0).at(0).value<PaymentModel>();
        QCOMPARE(payment.provider, u"qpay"_s);

        // Paid is final: a later check answers at once without asking, and confirms nothing again.
        auto later = check(watch);
        QVERIFY(later->done);
        QVERIFY(later->paid);
        watch.checkByHand();
        QCOMPARE(api.calls.size(), 3);
        QCOMPARE(confirmed.size(), 1);
    }

    void handCheckSharesTheRunningOne()
    {
        ScriptedApiService api;
        CheckoutCubit checkout(api);
        PaymentWatch watch(&checkout, u"pay-1"_s, 5ms);
        QSignalSpy notReceived(&watch, &PaymentWatch::notReceived);
        QSignalSpy confirmed(&watch, &PaymentWatch::confirmed);
        watch.start();
        QTRY_COMPARE(api.calls.size(), 1);

        watch.checkByHand();
        auto other = check(watch);
        QVERIFY(watch.checkingByHand());
        QCOMPARE(api.calls.size(), 1); // the hand check joined the automatic one

        api.last().answer(pending);
        QTRY_VERIFY(!watch.checkingByHand());
        QVERIFY(other->done);
        QVERIFY(!other->paid);
        QCOMPARE(notReceived.size(), 1);

        // Both again, this time the shared request finds the payment: one confirmation.
        QTRY_COMPARE(api.calls.size(), 2);
        watch.checkByHand();
        auto again = check(watch);
        api.last().answer(paid);
        QTRY_VERIFY(again->done);
        QVERIFY(again->paid);
        QTRY_VERIFY(!watch.checkingByHand());
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(notReceived.size(), 1);
        QCOMPARE(api.calls.size(), 2);
    }

    void automaticCheckingEnds()
    {
        ScriptedApiService api;
        CheckoutCubit checkout(api);
        PaymentWatch watch(&checkout, u"pay-1"_s, 1ms, PaymentWatch::defaultMaxChecks);
        QSignalSpy confirmed(&watch, &PaymentWatch::confirmed);
        watch.start();

        QTRY_VERIFY_WITH_TIMEOUT(answerPending(api, watch), 60'000);
        QCOMPARE(watch.pollTicks(), PaymentWatch::defaultMaxChecks + 1);
        QVERIFY(!watch.polling());
        QVERIFY(api.calls.size() <= PaymentWatch::defaultMaxChecks);
        answerPending(api, watch);
        QTRY_VERIFY(!watch.checking());
        const qsizetype asked = api.calls.size();

        // The hand check still works after the timer has stopped, and a payment found then counts.
        watch.checkByHand();
        QCOMPARE(api.calls.size(), asked + 1);
        api.last().answer(paid);
        QTRY_COMPARE(confirmed.size(), 1);
        QVERIFY(watch.timedOut());
    }

    void checksWhenBackInForeground()
    {
        ScriptedApiService api;
        CheckoutCubit checkout(api);
        PaymentWatch watch(&checkout, u"pay-1"_s, 1h);
        watch.start();
        QCOMPARE(api.calls.size(), 0);

        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(api.calls.size(), 0);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(api.calls.size(), 1);
        api.last().answer(pending);

        // A page that went away stops listening.
        watch.stop();
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(api.calls.size(), 1);
    }

    void watchGoneWhileChecking()
    {
        ScriptedApiService api;
        CheckoutCubit checkout(api);
        auto watch = std::make_unique<PaymentWatch>(&checkout, u"pay-1"_s, 1h);
        QSignalSpy confirmed(watch.get(), &PaymentWatch::confirmed);
        watch->checkByHand();
        QCOMPARE(api.calls.size(), 1);
        watch.reset();
        api.last().answer(paid); // arrives for nobody
        QTest::qWait(0);
        QCOMPARE(confirmed.size(), 0);
    }
};

QTEST_MAIN(TestPaymentWatch)
#include "tst_payment_watch.moc"
