// The purchase containers on a scripted API: answers arrive when, in what order and in what form
// the test says, so overtaken requests, resets and failures can be staged exactly.

#include "cubit/checkout/checkout_cubit.h"
#include "cubit/plans/plans_cubit.h"
#include "cubit/store/store_cubit.h"
#include "cubit/wallet/wallet_cubit.h"
#include "l10n/app_localizations.h"
#include "outcome.h"
#include "scripted_api_service.h"

#include <QCoroQml>
#include <QQmlEngine>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// At the given exchange_rate of 3450, 60 USD × 3450 = 207000 MNT; the monthly quote below gives 6
// × 3450 = 20700.
const char *const yearlyQuote =
    R"({"package":"personal","cycle":"yearly","list_price_usd":60,"total_usd":60,"mnt_amount":207000,"exchange_rate":3450})";
const char *const monthlyQuote =
    R"({"package":"personal","cycle":"monthly","list_price_usd":6,"total_usd":6,"mnt_amount":20700,"exchange_rate":3450})";
// An accepted verdict for a 20 percent discount, used wherever a code must be held.
const char *const acceptedPercent = R"({"valid":true,"type":"percent","value":20})";

// Status 422 with a code stands for a refusal the service itself gives, as opposed to a failure of
// the other kind.
ApiException serviceRefusal(const QString &message, const QString &code)
{
    return ApiException(422, message, code);
}

} // namespace

// Every slot builds its own ScriptedApiService and container, so only the locale carries from one
// slot to the next. Requests are answered by index, in the order the container sent them.
class TestCheckoutCubit : public QObject
{
    Q_OBJECT

private:
    // Makes the container hold an accepted code, as a page would after "Apply".
    void holdPromo(ScriptedApiService &api, CheckoutCubit &cubit, const QString &code)
    {
        // The validate request is the last one sent, so it is answered through last().
        auto check = run(cubit.validatePromo(code, "personal"_L1));
        api.last().answer(acceptedPercent);
        QTRY_VERIFY(check->done);
        QVERIFY(cubit.state().hasValidPromo());
    }

private Q_SLOTS:
    void initTestCase() { S::setLocale(AppLocale::en); }
    void cleanupTestCase() { S::setLocale(AppLocale::mn); }

    void lateQuoteIsDropped()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // Two quotes are out at once, and the yearly one is overtaken by the monthly one sent
        // after it.
        auto first = run(cubit.loadQuote("yearly"_L1, "personal"_L1, false));
        auto second = run(cubit.loadQuote("monthly"_L1, "personal"_L1, false));
        QCOMPARE(api.pending(), 2);

        // Answering in reverse order shows that only the newest request's answer is kept. The
        // older yearly answer arrives last, yet it yields no value and leaves the monthly quote of
        // 20700 MNT in the state.
        api.call(1).answer(monthlyQuote);
        QTRY_VERIFY(second->done);
        QCOMPARE(second->value->cycle, "monthly"_L1);
        api.call(0).answer(yearlyQuote);
        QTRY_VERIFY(first->done);

        QVERIFY(!first->value);
        QCOMPARE(cubit.state().quoteStatus, LoadStatus::success);
        QCOMPARE(cubit.state().quote->cycle, "monthly"_L1);
        QCOMPARE(cubit.state().quote->mntAmount, 20700.0);
    }

    void overtakenQuoteFailureIsDroppedToo()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        auto first = run(cubit.loadQuote("yearly"_L1, "personal"_L1, false));
        auto second = run(cubit.loadQuote("monthly"_L1, "personal"_L1, false));
        // The overtaken request fails, but the newer one is still out, so the status stays loading
        // and no error shows.
        api.call(0).fail(serviceRefusal(u"Unknown billing cycle."_s, u"INVALID_CYCLE"_s));
        QTRY_VERIFY(first->done);
        QCOMPARE(cubit.state().quoteStatus, LoadStatus::loading);
        QVERIFY(!cubit.state().error);
        api.call(1).answer(monthlyQuote);
        QTRY_COMPARE(cubit.state().quoteStatus, LoadStatus::success);
    }

    void signOutResetDropsEverythingInFlight()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // Five requests, one per operation, go out in the order of these calls, so call(0) to
        // call(4) are pricing, quote, promo, checkout and status.
        cubit.loadPricing();
        auto quote = run(cubit.loadQuote("yearly"_L1, "personal"_L1, true));
        auto promo = run(cubit.validatePromo("welcome20"_L1, "personal"_L1));
        auto order = run(cubit.startCheckout("personal"_L1, "yearly"_L1, true));
        auto status = run(cubit.checkStatus("pay-1"_L1));
        QCOMPARE(api.pending(), 5);
        QVERIFY(cubit.state().submitting && cubit.state().promoChecking);

        cubit.reset();
        // reset() returns the state to its default at once, without waiting for the requests.
        QCOMPARE(cubit.state(), CheckoutState{});

        // Every answer now arrives after the reset: none yields a value, and the state stays
        // default.
        api.call(0).answer(R"({"cycles":[{"cycle":"yearly","months":12,"base":60}]})");
        api.call(1).answer(yearlyQuote);
        api.call(2).answer(acceptedPercent);
        api.call(3).answer(R"({"payment_id":"pay-1","status":"pending","quote":{"mnt_amount":20700}})");
        api.call(4).answer(R"({"id":"pay-1","status":"paid"})");
        QTRY_VERIFY(quote->done && promo->done && order->done && status->done);
        QVERIFY(!quote->value && !promo->value && !order->value && !status->value);
        QCOMPARE(cubit.state(), CheckoutState{});

        // The new session starts afresh: its requests write again.
        auto next = run(cubit.startCheckout("personal"_L1, "monthly"_L1));
        // The reset also cleared submitting, so this new checkout is sent even though the one
        // before it never ended, and its answer does write.
        api.last().answer(R"({"payment_id":"pay-2","status":"pending","quote":{"mnt_amount":20700}})");
        QTRY_VERIFY(next->done);
        QCOMPARE(cubit.state().result->invoice.paymentId, "pay-2"_L1);
    }

    void failuresAfterResetLeaveNoTrace()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        cubit.loadPricing();
        auto quote = run(cubit.loadQuote("yearly"_L1, "personal"_L1, false));
        cubit.reset();
        // Pricing fails with a service status and the quote with the other kind of failure.
        // Neither may leave an error in the state after the reset.
        api.call(0).fail(ApiException(503, u"Service unavailable."_s));
        api.call(1).crash();
        QTRY_VERIFY(quote->done);
        QCOMPARE(cubit.state(), CheckoutState{});
    }

    void closedContainerTakesNoAnswer()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        auto order = run(cubit.startCheckout("personal"_L1, "yearly"_L1));
        auto status = run(cubit.checkStatus("pay-1"_L1));
        // The snapshot is taken after both requests are out. The comparison below shows that
        // close() keeps the state as it was and that the late answers change nothing.
        const CheckoutState before = cubit.state();
        cubit.close();
        api.call(0).answer(R"({"payment_id":"pay-1","status":"paid"})");
        api.call(1).answer(R"({"id":"pay-1","status":"paid"})");
        QTRY_VERIFY(order->done && status->done);
        QVERIFY(!order->value && !status->value);
        QCOMPARE(cubit.state(), before);
    }

    void promoRefusal_data()
    {
        QTest::addColumn<bool>("asVerdict"); // else the request itself is refused
        QTest::addColumn<QString>("message");
        QTest::newRow("verdict with a reason") << true << u"WELCOME20 is for the personal plan only."_s;
        QTest::newRow("request refused") << false << u"Too many attempts, try again in a minute."_s;
    }
    void promoRefusal()
    {
        QFETCH(bool, asVerdict);
        QFETCH(QString, message);
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // Asks about the code for the family plan, so either refusal form below applies to that
        // pairing.
        auto check = run(cubit.validatePromo("welcome20"_L1, "family"_L1));
        if (asVerdict)
            api.last().answer(QJsonObject{{u"valid"_s, false}, {u"type"_s, u"percent"_s}, {u"reason"_s, message}});
        else
            api.last().fail(ApiException(429, message, u"RATE_LIMITED"_s));
        QTRY_VERIFY(check->done);
        // Both forms end the check, hold no valid code and keep no code text.
        QVERIFY(!cubit.state().promoChecking);
        QVERIFY(!cubit.state().hasValidPromo());
        QCOMPARE(cubit.state().promoCode, QString());
        // A verdict is a result, not an error: the outcome and the state carry its reason and no
        // error is set. A refused request yields no value, and its message and code become the
        // state's error.
        if (asVerdict) {
            QCOMPARE(check->value->reason, message);
            QCOMPARE(cubit.state().promo->reason, message);
            QVERIFY(!cubit.state().error);
        } else {
            QVERIFY(!check->value);
            QCOMPARE(cubit.state().error, std::optional(message));
            QCOMPARE(cubit.state().errorCode, std::optional(u"RATE_LIMITED"_s));
        }

        // The refused code never travels with a quote.
        cubit.loadQuote("yearly"_L1, "family"_L1, false);
        // The refused code was never held, so the quote sent next has no promo_code key.
        QVERIFY(!api.last().body.contains("promo_code"_L1));
    }

    void acceptedCodeTravelsTrimmedInUpperCase()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // Surrounding spaces are trimmed and the code is upper-cased before sending, so "
        // welcome20 " travels as WELCOME20.
        auto check = run(cubit.validatePromo("  welcome20 "_L1, "personal"_L1));
        QCOMPARE(api.last().path, "/api/v1/promo/validate"_L1);
        QCOMPARE(api.last().body, QJsonObject({{u"code"_s, u"WELCOME20"_s}, {u"package"_s, u"personal"_s}}));
        api.last().answer(acceptedPercent);
        QTRY_VERIFY(check->done);
        QCOMPARE(cubit.state().promoCode, "WELCOME20"_L1);

        // Once accepted, the held code is added to both the quote and the checkout bodies. The
        // third argument of startCheckout appears as use_bonus true.
        cubit.loadQuote("yearly"_L1, "personal"_L1, true);
        QCOMPARE(api.last().body.value("promo_code"_L1).toString(), "WELCOME20"_L1);
        cubit.startCheckout("personal"_L1, "yearly"_L1, true);
        QCOMPARE(api.last().path, "/api/v1/checkout"_L1);
        QCOMPARE(api.last().body, QJsonObject({{u"package"_s, u"personal"_s}, {u"cycle"_s, u"yearly"_s},
                                               {u"promo_code"_s, u"WELCOME20"_s}, {u"use_bonus"_s, true}}));
    }

    void blankCodeClearsWithoutARequest()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // A code is held first so that the blank input has something to clear.
        holdPromo(api, cubit, "SAVE5"_L1);
        const qsizetype sent = api.calls.size();
        // Input of only spaces trims to nothing. The check ends with no value, sends no request
        // and drops the held code.
        auto check = run(cubit.validatePromo("   "_L1, "personal"_L1));
        QTRY_VERIFY(check->done);
        QVERIFY(!check->value);
        QCOMPARE(api.calls.size(), sent);
        QVERIFY(!cubit.state().promo);
        QCOMPARE(cubit.state().promoCode, QString());
    }

    void clearPromoDropsQuoteAndCheckInFlight()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        holdPromo(api, cubit, "WELCOME20"_L1);
        // After holdPromo the calls are validate, then this quote, then the new validate, so the
        // quote is second from last.
        auto quote = run(cubit.loadQuote("yearly"_L1, "personal"_L1, false));
        auto check = run(cubit.validatePromo("SAVE5"_L1, "personal"_L1));
        // clearPromo() drops both requests in flight. Their late answers yield no value, and the
        // quote status goes back to initial.
        cubit.clearPromo();
        api.call(api.calls.size() - 2).answer(yearlyQuote);
        api.last().answer(R"({"valid":true,"type":"fixed"})");
        QTRY_VERIFY(quote->done && check->done);
        QVERIFY(!quote->value && !check->value);
        QCOMPARE(cubit.state().quoteStatus, LoadStatus::initial);
        QVERIFY(!cubit.state().quote && !cubit.state().promo && !cubit.state().promoChecking);
    }

    void zeroTotalCheckoutComesBackPaid()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // With only a package given, the body has no cycle and use_bonus defaults to false.
        auto order = run(cubit.startCheckout("personal"_L1));
        QCOMPARE(api.last().body, QJsonObject({{u"package"_s, u"personal"_s}, {u"use_bonus"_s, false}}));
        QVERIFY(cubit.state().submitting);
        // A zero total is answered as paid at once; the null qr fields stay absent and links is
        // empty.
        api.last().answer(R"({"payment_id":"pay-free","invoice_id":null,"status":"paid","qr_text":null,
            "qr_image":null,"links":[],"quote":{"package":"personal","cycle":"monthly","list_price_usd":6,
            "promo_discount_usd":6,"total_usd":0,"free_promo":true}})");
        QTRY_VERIFY(order->done);
        QVERIFY(order->value->isPaid());
        QVERIFY(order->value->quote.freePromo);
        QVERIFY(!order->value->invoice.qrText);
        QVERIFY(!cubit.state().submitting);
        QCOMPARE(cubit.state().result, order->value);
    }

    void secondCheckoutWhileSubmittingSendsNothing()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        auto first = run(cubit.startCheckout("family"_L1, "yearly"_L1));
        // While the first checkout is submitting, the second ends at once without a request, so
        // done is checked without waiting.
        auto second = run(cubit.startCheckout("family"_L1, "yearly"_L1));
        QVERIFY(second->done);
        QVERIFY(!second->value);
        QCOMPARE(api.calls.size(), 1);
        api.last().answer(R"({"payment_id":"p","status":"pending","qr_text":"0002","quote":{"mnt_amount":20700}})");
        QTRY_VERIFY(first->done);
        QCOMPARE(first->value->invoice.qrText, std::optional(u"0002"_s));
    }

    void pricingIsNotAskedTwiceWhileLoading()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        cubit.loadPricing();
        // A second call while the first is still loading sends nothing.
        cubit.loadPricing();
        QCOMPARE(api.calls.size(), 1);
        QCOMPARE(api.last().path, "/api/v1/pricing"_L1);
        api.last().answer(R"({"cycles":[{"cycle":"yearly","months":12,"base":60},{"cycle":"monthly","months":1,"base":6}]})");
        QTRY_COMPARE(cubit.state().pricingStatus, LoadStatus::success);
        QCOMPARE(cubit.state().priceList.cycles.size(), 2);
        // The answer lists yearly first, but cycles() puts monthly first.
        QCOMPARE(cubit.cycles().first().value<CyclePrice>().cycle, "monthly"_L1); // display order
        // Yearly at 60 against 12 × 6 = 72 for monthly saves 12, about 16.7 percent, which the
        // expected 17 matches once rounded. A cycle that is not in the list gives an invalid
        // QVariant.
        QCOMPARE(cubit.savingsPercent("yearly"_L1), QVariant(17));
        QVERIFY(!cubit.savingsPercent("weekly"_L1).isValid());
    }

    void statusCheck_data()
    {
        QTest::addColumn<QString>("paymentId");
        QTest::addColumn<QByteArray>("answer"); // empty: the request fails
        QTest::addColumn<bool>("paid");
        QTest::newRow("paid answers the payment") << "pay-1" << QByteArray(R"({"id":"pay-1","status":"paid","provider":"qpay"})") << true;
        QTest::newRow("pending is not yet") << "pay-1" << QByteArray(R"({"id":"pay-1","status":"pending"})") << false;
        // Only the exact lowercase "paid" counts, so "PAID" yields no value.
        QTest::newRow("PAID is not paid") << "pay-1" << QByteArray(R"({"id":"pay-1","status":"PAID"})") << false;
        QTest::newRow("a failed request is not yet") << "pay-1" << QByteArray() << false;
    }
    void statusCheck()
    {
        QFETCH(QString, paymentId);
        QFETCH(QByteArray, answer);
        QFETCH(bool, paid);
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        const CheckoutState before = cubit.state();
        auto status = run(cubit.checkStatus(paymentId));
        QCOMPARE(api.last().method, QByteArray("GET"));
        QCOMPARE(api.last().path, "/api/v1/checkout/"_L1 + paymentId);
        // An empty answer row fails with no HTTP status, std::nullopt, and a connection message.
        if (answer.isEmpty())
            api.last().fail(ApiException(std::nullopt, u"No connection."_s));
        else
            api.last().answer(answer.constData());
        QTRY_VERIFY(status->done);
        // A value comes back only for a paid answer.
        QCOMPARE(status->value.has_value(), paid);
        if (paid) {
            QCOMPARE(status->value->id, paymentId);
            QCOMPARE(status->value->provider, "qpay"_L1);
        }
        // In all four rows the state stays as it was, whatever the answer.
        QCOMPARE(cubit.state(), before);
    }

    void statusOfAnIdThatLeavesItsSegmentIsNotAsked()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // Ids that contain a slash or "..", and the empty id, would not stay a single path segment
        // under /api/v1/checkout/. Each one ends with no value, and no request is sent.
        for (const QString &id : {u"../wallet"_s, u"a/b"_s, u".."_s, QString()}) {
            auto status = run(cubit.checkStatus(id));
            QTRY_VERIFY(status->done);
            QVERIFY(!status->value);
        }
        QVERIFY(api.calls.isEmpty());
    }

    void failureMessages_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("fromService");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        // A service failure shows the service's own message, while any other failure shows the
        // container's text in the current language. Promo has rows only for the second kind.
        QTest::newRow("pricing, service") << "pricing" << true << "en" << "Prices are being updated.";
        QTest::newRow("pricing, other") << "pricing" << false << "en" << "Failed to load pricing.";
        QTest::newRow("pricing, other, mn") << "pricing" << false << "mn" << "Үнийн мэдээлэл ачаалахад алдаа гарлаа.";
        QTest::newRow("quote, service") << "quote" << true << "en" << "Prices are being updated.";
        QTest::newRow("quote, other") << "quote" << false << "en" << "Failed to get a quote.";
        QTest::newRow("quote, other, mn") << "quote" << false << "mn" << "Тооцоолол авахад алдаа гарлаа.";
        QTest::newRow("promo, other") << "promo" << false << "en" << "Failed to verify the code.";
        QTest::newRow("promo, other, mn") << "promo" << false << "mn" << "Код шалгахад алдаа гарлаа.";
        QTest::newRow("checkout, service") << "checkout" << true << "en" << "Prices are being updated.";
        QTest::newRow("checkout, other") << "checkout" << false << "en" << "Failed to start purchase.";
        QTest::newRow("checkout, other, mn") << "checkout" << false << "mn" << "Худалдан авалт эхлүүлэхэд алдаа гарлаа.";
    }
    void failureMessages()
    {
        QFETCH(QString, operation);
        QFETCH(bool, fromService);
        QFETCH(QString, language);
        QFETCH(QString, error);
        S::setLocale(language == u"mn" ? AppLocale::mn : AppLocale::en);
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        if (operation == u"pricing") {
            cubit.loadPricing();
        } else if (operation == u"quote") {
            cubit.loadQuote("yearly"_L1, "personal"_L1, false);
        } else if (operation == u"promo") {
            cubit.validatePromo("SAVE5"_L1, "personal"_L1);
        } else {
            cubit.startCheckout("personal"_L1, "yearly"_L1);
        }
        // A service failure carries MAINTENANCE as its code. crash() gives a failure whose message
        // the container replaces with its own.
        if (fromService)
            api.last().fail(ApiException(503, error, u"MAINTENANCE"_s));
        else
            api.last().crash();
        QTRY_COMPARE(cubit.error(), error);
        // Only the service failure leaves an error code.
        QCOMPARE(cubit.state().errorCode, fromService ? std::optional(u"MAINTENANCE"_s) : std::nullopt);
        // The failure clears every busy flag and loading status, so a page can act again.
        QVERIFY(!cubit.state().submitting && !cubit.state().promoChecking);
        QVERIFY(cubit.state().pricingStatus != LoadStatus::loading && cubit.state().quoteStatus != LoadStatus::loading);
        // Returns to AppLocale::en, which the English texts of the later slots expect.
        S::setLocale(AppLocale::en);
    }

    void failedPricingKeepsThePriceList()
    {
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        cubit.loadPricing();
        api.last().answer(R"({"cycles":[{"cycle":"monthly","months":1,"base":6}]})");
        QTRY_COMPARE(cubit.state().pricingStatus, LoadStatus::success);
        cubit.loadPricing();
        // Reloading after a success shows no error while the request is out.
        QVERIFY(!cubit.state().error);
        api.last().fail(ApiException(500, u"Internal error."_s));
        QTRY_COMPARE(cubit.state().pricingStatus, LoadStatus::failure);
        // The failed reload keeps the earlier price list, with its monthly cycle, in place.
        QVERIFY(cubit.state().priceList.cycle("monthly"_L1));
    }

    // What the pages use: the state as properties, the operations as promises, the labels.
    void qmlSurface()
    {
        QQmlEngine engine;
        // Makes the QCoro tasks handed to JavaScript usable as promises with then().
        QCoro::Qml::registerTypes();
        ScriptedApiService api;
        CheckoutCubit cubit(api);
        // Without this, engine.newQObject would give the parentless cubit JavaScript ownership,
        // and the garbage collector could delete an object that lives on this stack.
        QQmlEngine::setObjectOwnership(&cubit, QQmlEngine::CppOwnership);
        engine.globalObject().setProperty(u"checkout"_s, engine.newQObject(&cubit));
        // An evaluation error becomes text starting with "error: ", so it shows up in the
        // comparison instead of slipping through.
        const auto js = [&](const QString &code) {
            const QJSValue value = engine.evaluate(code);
            return value.isError() ? u"error: "_s + value.toString() : value.toString();
        };

        js(u"var seen = []; checkout.requestPricing();"_s);
        api.last().answer(R"({"cycles":[{"cycle":"yearly","months":12,"base":60,"family":96},
            {"cycle":"monthly","months":1,"base":6,"family":10}]})");
        QTRY_COMPARE(cubit.pricingStatus(), LoadStatus::success);
        // Monthly sorts first, the yearly family price is 96 and yearly saves 17. The monthly
        // savings and the unknown cycle's price come out empty, since join() writes both undefined
        // and null as empty text.
        QCOMPARE(js(u"[checkout.cycles[0].cycle, checkout.cycles[1].priceFor('family'), checkout.savingsPercent('yearly'),"
                    " checkout.savingsPercent('monthly'), checkout.cyclePrice('weekly')].join('|')"_s),
                 u"monthly|96|17||"_s);
        QCOMPARE(js(u"checkout.orderLabel('family', 'yearly') + '|' + checkout.devicesOf('family')"_s),
                 u"Family plan · 1 year|4"_s);

        // ' save5 ' is held as SAVE5, and the null value joins as empty text.
        js(u"checkout.requestPromo(' save5 ', 'personal').then(function (p) { seen.push(p.valid, p.value, checkout.promoCode) })"_s);
        api.last().answer(R"({"valid":true,"type":"fixed","value":null})");
        QTRY_COMPARE(js(u"seen.join('|')"_s), u"true||SAVE5"_s);

        js(u"seen = []; checkout.requestQuote('yearly', 'personal', true).then(function (q) {"
           " seen.push(q.totalUsd, checkout.quote.mntAmount, checkout.quote.expiresAt === undefined) })"_s);
        // The code held by requestPromo travels with the quote.
        QCOMPARE(api.last().body.value("promo_code"_L1).toString(), "SAVE5"_L1);
        api.last().answer(yearlyQuote);
        // The yearly quote has no expiry field, so expiresAt reads as undefined.
        QTRY_COMPARE(js(u"seen.join('|')"_s), u"60|207000|true"_s);

        js(u"seen = []; checkout.requestCheckout('personal', '', false).then(function (r) {"
           " seen.push(r.isPaid, r.quote.freePromo, r.invoice.links.length, checkout.result.invoice.paymentId) })"_s);
        // An empty cycle is left out of the body.
        QVERIFY(!api.last().body.contains("cycle"_L1));
        api.last().answer(R"({"payment_id":"pay-9","status":"paid","quote":{"free_promo":true}})");
        // The answer has no links, yet invoice.links reads as an empty list.
        QTRY_COMPARE(js(u"seen.join('|')"_s), u"true|true|0|pay-9"_s);

        // A pending status resolves the promise with undefined.
        js(u"seen = []; checkout.requestStatus('pay-9').then(function (p) { seen.push(p === undefined) })"_s);
        api.last().answer(R"({"id":"pay-9","status":"pending"})");
        QTRY_COMPARE(js(u"seen.join('|')"_s), u"true"_s);
    }

    void plansCatalogue()
    {
        ScriptedApiService api;
        PlansCubit plans(api);
        plans.load();
        QCOMPARE(api.last().path, "/api/v1/plans"_L1);
        // The catalogue asks for the first 50 plans.
        QCOMPARE(api.last().query.toString(), "limit=50&offset=0"_L1);
        // The input is mixed: a price given as the string "10350" is read as a number, and the
        // bare 3, which is not an object, is skipped.
        api.last().answer(R"({"data":[{"id":"a","name":"Personal","price":207000,"interval":"year","is_active":true},
            {"id":"b","name":"Lite","price":"10350","interval":"month","data_limit_gb":50,"is_active":false}, 3]})");
        QTRY_COMPARE(plans.status(), LoadStatus::success);
        // Labels are built from interval and data_limit_gb, and prices carry comma separators and
        // ₮.
        QCOMPARE(plans.state().plans,
                 QList<VpnPlan>({{"a"_L1, "Personal"_L1, "Yearly"_L1, u"207,000₮"_s, true},
                                 {"b"_L1, "Lite"_L1, u"Monthly · 50 GB"_s, u"10,350₮"_s, false}}));

        // A failure keeps the list and shows the container's own text, not the service's.
        plans.load();
        api.last().fail(ApiException(500, u"Internal error."_s));
        QTRY_COMPARE(plans.status(), LoadStatus::failure);
        // The text is the container's own, not the service's "Internal error.".
        QCOMPARE(plans.error(), "Failed to load plan list."_L1);
        QCOMPARE(plans.state().plans.size(), 2);
    }

    void storeLoadsBothListsSideBySide()
    {
        ScriptedApiService api;
        StoreCubit store(api);
        store.load();
        // Both lists are requested at once, subscription as call 0 and addon as call 1.
        QCOMPARE(api.pending(), 2);
        QCOMPARE(api.call(0).query.queryItemValue("type"_L1), "subscription"_L1);
        QCOMPARE(api.call(1).query.queryItemValue("type"_L1), "addon"_L1);
        api.call(1).answer(R"({"data":[{"id":"slot","is_active":true}]})");
        // One list alone does not finish the load.
        QCOMPARE(store.status(), LoadStatus::loading);
        // An is_active given as the string "true" is not taken as active, so only plan p stays.
        api.call(0).answer(R"({"data":[{"id":"p","is_active":true},{"id":"old","is_active":"true"}]})");
        QTRY_COMPARE(store.status(), LoadStatus::success);
        QCOMPARE(store.state().subscriptionPlans.size(), 1);
        QCOMPARE(store.state().subscriptionPlans.first().id, "p"_L1);
        QCOMPARE(store.state().addonPlans.first().id, "slot"_L1);

        // The first failure ends the load at once and the lists stay.
        store.load();
        // The second load sends calls 2 and 3. Failing the addon request ends the load with the
        // service's message, unlike PlansCubit, and the lists stay.
        api.call(3).fail(ApiException(503, u"Catalogue unavailable."_s));
        QTRY_COMPARE(store.status(), LoadStatus::failure);
        QCOMPARE(store.error(), "Catalogue unavailable."_L1);
        QCOMPARE(store.state().addonPlans.first().id, "slot"_L1);
        // The remaining request is answered so that none stays pending before reset().
        api.call(2).answer(R"({"data":[]})");

        store.reset();
        QCOMPARE(store.state(), StoreState{});
    }

    // The window closes while a container's two requests are out: the join that waits for both
    // runs on, and whatever it ends with must not reach the container.
    void containerGoneBeforeItsJoinTakesNoAnswer_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answers") << false;
        QTest::newRow("failures") << true;
    }
    void containerGoneBeforeItsJoinTakesNoAnswer()
    {
        QFETCH(bool, fails);
        ScriptedApiService api;
        auto store = std::make_unique<StoreCubit>(api);
        auto wallet = std::make_unique<WalletCubit>(api);
        store->load();
        wallet->load();
        // Each container sends two requests.
        QCOMPARE(api.pending(), 4);
        // Both containers are destroyed while their requests are still out.
        store.reset();
        wallet.reset();
        for (int i = 0; i < 4; ++i) {
            if (fails)
                api.call(i).fail(ApiException(503, u"Gone."_s));
            else
                api.call(i).answer(R"({"data":[],"balance_mnt":0})");
        }
        QTRY_COMPARE(api.pending(), 0);
        // The joins resume through queued signals: let them run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(TestCheckoutCubit)
#include "tst_checkout_cubit.moc"
