// The wallet's readers and vocabulary, the wallet container on a scripted API, and the texts the
// payment pages build from the service's answers (top-up amounts, receipts, QR pictures).

#include "cubit/wallet/wallet_cubit.h"
#include "desktop/pay/qpay_qr_image.h"
#include "l10n/app_localizations.h"
#include "qr/qr_code.h"
#include "screens/billing/pay_format.h"
#include "scripted_api_service.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Parses the text and takes its top-level object; text that is not a JSON object gives an empty
// QJsonObject, which the readers under test then treat as carrying no fields.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Encodes an image as PNG bytes in memory by pointing a QBuffer at the returned array, so
// qrPicture_data can build real base64 picture text without touching the disk.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Collects the answer of createTopup while the test keeps the event loop turning.
struct TopupOutcome
{
    // Set only after the awaited task has finished, so it tells "still waiting" apart from
    // "finished with no invoice".
    bool done = false;
    std::optional<QpayInvoice> invoice;
};

// The outcome is a shared_ptr passed by value, so the coroutine frame holds its own copy and the
// result can be written after topup has returned; done is set after invoice, so a test that sees
// done also sees the result.
QCoro::Task<> collect(QCoro::Task<std::optional<QpayInvoice>> task, std::shared_ptr<TopupOutcome> outcome)
{
    outcome->invoice = co_await std::move(task);
    outcome->done = true;
}

// Starts createTopup and returns at once; the test then answers the scripted request and waits on
// outcome->done with QTRY.
std::shared_ptr<TopupOutcome> topup(WalletCubit &cubit, qint64 amount)
{
    auto outcome = std::make_shared<TopupOutcome>();
    collect(cubit.createTopup(amount), outcome);
    return outcome;
}

// The balance is sent as text ("7.5"), which the reader still turns into 7.5; the list holds one
// top-up and one purchase, which is why later checks expect two transactions, a purchase at index
// 1 and one reward transaction.
const char *const walletBody = R"({"wallet":{"balance":"7.5","currency":"USD"}})";
const char *const listBody =
    R"({"data":[{"id":"t1","type":"topup","amount":3,"balance_after":7.5},{"id":"t2","type":"purchase","amount":4}]})";

// The amount comes as text and is read as amountMnt 10000; the links array holds one object and a
// bare number, and topupInvoice expects one link, so entries that are not objects are dropped.
// There is no QR picture field, so qrImage stays empty.
const char *const invoiceBody =
    R"({"payment_id":"p-9","invoice_id":"i-9","qr_text":"QPAY:p-9","amount":"10000","mock":true,)"
    R"("links":[{"name":"Khan Bank","logo":"https://x/khan.png","link":"khanbank://q"},7]})";

// A wallet loaded once from the bodies above.
void loadOnce(ScriptedApiService &api, WalletCubit &cubit)
{
    // load sends the balance request first (call 0) and the transaction list second (call 1);
    // after both are answered the status must reach success before the caller goes on.
    cubit.load();
    api.call(0).answer(walletBody);
    api.call(1).answer(listBody);
    QTRY_COMPARE(cubit.state().status, LoadStatus::success);
}

} // namespace

// Each private slot is one test; a slot named with _data supplies the rows for the slot of the
// same name.
class TestWallet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts below are English ("$12.50", "Purchase", "Free access"), so the locale is
    // switched to en for the whole run and set back to mn at the end.
    void initTestCase() { S::setLocale(AppLocale::en); }
    void cleanupTestCase() { S::setLocale(AppLocale::mn); }

    // The balance is looked for under "wallet" or at the top level, and amount is used when
    // balance is missing or null. Text is trimmed before it is read; a word or nothing gives 0.
    // Formatting keeps two decimals only when there is a fraction: 12.5 gives $12.50, 2 gives $2.
    void balance_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("nested") << u"{\"wallet\":{\"balance\":12.5}}"_s << 12.5 << u"$12.50"_s;
        QTest::newRow("top level") << u"{\"balance\":12.5}"_s << 12.5 << u"$12.50"_s;
        QTest::newRow("amount when balance missing") << u"{\"amount\":12.5}"_s << 12.5 << u"$12.50"_s;
        QTest::newRow("amount when balance null") << u"{\"balance\":null,\"amount\":2}"_s << 2.0 << u"$2"_s;
        QTest::newRow("text with blanks") << u"{\"balance\":\" 3.40 \"}"_s << 3.4 << u"$3.40"_s;
        QTest::newRow("a word") << u"{\"balance\":\"plenty\"}"_s << 0.0 << u"$0"_s;
        QTest::newRow("nothing") << u"{}"_s << 0.0 << u"$0"_s;
    }
    void balance()
    {
        QFETCH(QString, body);
        QFETCH(double, balance);
        QFETCH(QString, formatted);
        // The row body is turned back into bytes so it goes through the same json() parsing as the
        // fixed bodies.
        const WalletModel wallet = WalletModel::fromJson(json(body.toUtf8().constData()));
        QCOMPARE(wallet.balance, balance);
        QCOMPARE(wallet.balanceFormatted(), formatted);
    }

    void transactionVocabulary_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("signedAmount");
        // The direction follows the type; only adjustments and unknown types take the sign.
        QTest::newRow("purchase, positive") << u"purchase"_s << 4.0 << u"purchase"_s << false << u"Purchase"_s << u"\u2212$4"_s;
        // The sign is shown from the direction, not from the raw amount: a refund of -2.5 is a
        // credit and reads +$2.50, and debits use the minus sign U+2212.
        QTest::newRow("refund, negative") << u"refund"_s << -2.5 << u"refund"_s << true << u"Refund"_s << u"+$2.50"_s;
        QTest::newRow("adjustment, negative") << u"adjustment"_s << -1.0 << u"adjustment"_s << false << u"Adjustment"_s << u"\u2212$1"_s;
        QTest::newRow("adjustment, zero") << u"adjustment"_s << 0.0 << u"adjustment"_s << true << u"Adjustment"_s << u"+$0"_s;
        // kind lowercases the type, so "TopUp" is read as topup.
        QTest::newRow("mixed case") << u"TopUp"_s << 5.0 << u"topup"_s << true << u"Top-up"_s << u"+$5"_s;
        QTest::newRow("bonus") << u"bonus"_s << 0.3 << u"bonus"_s << true << u"Bonus"_s << u"+$0.30"_s;
        QTest::newRow("outside the list") << u"chargeback"_s << -3.0 << u"unknown"_s << false << u"Transaction"_s << u"\u2212$3"_s;
        // With no type the kind is unknown, and the positive amount 1.0 makes it a credit, as with
        // the chargeback row whose -3.0 makes it a debit.
        QTest::newRow("missing") << QString() << 1.0 << u"unknown"_s << true << u"Transaction"_s << u"+$1"_s;
    }
    void transactionVocabulary()
    {
        QFETCH(QString, type);
        QFETCH(double, amount);
        // The body is built in code so the amount stays a JSON number; when the row's type is null
        // the key is left out entirely, testing a missing field rather than an empty one.
        QJsonObject body{{u"id"_s, u"t1"_s}, {u"amount"_s, amount}};
        if (!type.isNull())
            body.insert(u"type"_s, type);
        const WalletTransaction transaction = WalletTransaction::fromJson(body);
        QTEST(transaction.kind(), "kind");
        QTEST(transaction.isCredit(), "credit");
        QTEST(transaction.label(), "label");
        QTEST(transaction.signedAmount(), "signedAmount");
    }

    void transactionTitles_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rewardTitle");
        // description wins over note when both could apply; note is used only when description is
        // absent.
        QTest::newRow("description") << u"{\"type\":\"bonus\",\"description\":\"Cashback\"}"_s << u"Cashback"_s << u"Cashback"_s;
        QTest::newRow("note when no description") << u"{\"type\":\"bonus\",\"note\":\"From a note\"}"_s
                                                  << u"From a note"_s << u"From a note"_s;
        // The wallet page shows an empty description as sent; the rewards page explains the row.
        QTest::newRow("empty description, bonus") << u"{\"type\":\"bonus\",\"description\":\"\"}"_s << QString()
                                                  << u"Order reward"_s;
        // With neither text, title falls back to the type's label, while rewardTitle gives its own
        // explanation of the row.
        QTest::newRow("nothing, purchase") << u"{\"type\":\"purchase\"}"_s << u"Purchase"_s << u"Used for an order payment"_s;
    }
    void transactionTitles()
    {
        QFETCH(QString, body);
        const WalletTransaction transaction = WalletTransaction::fromJson(json(body.toUtf8().constData()));
        QTEST(transaction.title(), "title");
        QTEST(transaction.rewardTitle(), "rewardTitle");
    }

    void transactionDatesAndBalance()
    {
        // The wallet page shows the day as the service wrote it, not moved into local time.
        const WalletTransaction late = WalletTransaction::fromJson(
            json(R"({"type":"topup","amount":1,"balance_after":12.5,"created_at":"2026-03-01T23:30:00+08:00"})"));
        // sentDay is the date part of created_at as written, so the +08:00 offset does not move
        // the day.
        QCOMPARE(late.sentDay(), u"2026-03-01"_s);
        QCOMPARE(late.balanceAfter, std::optional<double>(12.5));
        // localDay converts to the machine's zone and formats yyyy.MM.dd, so the expected text is
        // computed the same way here and the test passes in any zone.
        QCOMPARE(late.localDay(), late.createdAt->toLocalTime().toString(u"yyyy.MM.dd"_s));

        // An unreadable created_at leaves createdAt empty and sentDay empty; a missing
        // balance_after leaves the optional empty.
        const WalletTransaction bare = WalletTransaction::fromJson(json(R"({"type":"topup","created_at":"yesterday"})"));
        QVERIFY(!bare.createdAt);
        QVERIFY(!bare.balanceAfter);
        QCOMPARE(bare.sentDay(), QString());
    }

    // Both requests go out together on load, and the status stays loading until both have
    // answered, in either order.
    void loadJoinsBalanceAndList()
    {
        ScriptedApiService api;
        WalletCubit cubit(api);
        cubit.load();
        QCOMPARE(cubit.state().status, LoadStatus::loading);
        QCOMPARE(api.pending(), 2);
        QCOMPARE(api.call(1).path, u"/api/v1/wallet/transactions"_s);
        // The first page asks for 30 transactions from offset 0.
        QCOMPARE(api.call(1).query.queryItemValue(u"limit"_s), u"30"_s);
        QCOMPARE(api.call(1).query.queryItemValue(u"offset"_s), u"0"_s);

        api.call(1).answer(listBody);
        // Lets the list answer be handled before checking that the status has not moved on without
        // the balance.
        QTest::qWait(0);
        QCOMPARE(cubit.state().status, LoadStatus::loading); // still waiting for the balance
        api.call(0).answer(walletBody);
        QTRY_COMPARE(cubit.state().status, LoadStatus::success);
        QCOMPARE(cubit.balance(), 7.5);
        QCOMPARE(cubit.state().transactions.size(), 2);
        QCOMPARE(cubit.state().transactions.at(1).type, WalletTxnType::purchase);
        QCOMPARE(cubit.rewardTransactions().size(), 1);
    }

    // A refusal carrying ApiException shows the service's own message; any other failure shows the
    // generic text.
    void failedLoadKeepsWhatWasLoaded_data()
    {
        QTest::addColumn<bool>("serviceError");
        QTest::addColumn<QString>("error");
        QTest::newRow("service refusal") << true << u"Wallet is frozen"_s;
        QTest::newRow("anything else") << false << u"Failed to load wallet."_s;
    }
    // After one good load, a second load that fails must leave the earlier balance and
    // transactions in place while reporting the error.
    void failedLoadKeepsWhatWasLoaded()
    {
        QFETCH(bool, serviceError);
        ScriptedApiService api;
        WalletCubit cubit(api);
        loadOnce(api, cubit);

        // The second load issues calls 2 (balance) and 3 (list), in the same order as the first.
        cubit.load();
        QCOMPARE(cubit.state().status, LoadStatus::loading);
        QCOMPARE(cubit.balance(), 7.5); // kept while loading
        if (serviceError)
            api.call(2).fail(ApiException(423, u"Wallet is frozen"_s));
        else
            api.call(2).crash();
        QTRY_COMPARE(cubit.state().status, LoadStatus::failure);
        QTEST(cubit.error(), "error");
        QCOMPARE(cubit.balance(), 7.5);
        QCOMPARE(cubit.state().transactions.size(), 2);
        api.call(3).answer(listBody); // the other half ends late and changes nothing

        // The next load clears the error while it runs.
        cubit.load();
        QCOMPARE(cubit.error(), QString());
    }

    // The top-up is a POST to /wallet/topup whose body holds only the amount; the answer is read
    // into a QpayInvoice field by field as checked below.
    void topupInvoice()
    {
        ScriptedApiService api;
        WalletCubit cubit(api);
        auto outcome = topup(cubit, 10000);
        QCOMPARE(api.last().method, QByteArray("POST"));
        QCOMPARE(api.last().path, u"/api/v1/wallet/topup"_s);
        QCOMPARE(api.last().body, QJsonObject({{u"amount"_s, 10000}}));
        api.last().answer(invoiceBody);
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->invoice);
        QCOMPARE(outcome->invoice->paymentId, u"p-9"_s);
        QCOMPARE(outcome->invoice->amountMnt, 10000);
        QCOMPARE(outcome->invoice->qrText, std::optional<QString>(u"QPAY:p-9"_s));
        QVERIFY(!outcome->invoice->qrImage);
        QCOMPARE(outcome->invoice->links.size(), 1);
        QVERIFY(outcome->invoice->mock);
        QCOMPARE(cubit.state().status, LoadStatus::initial); // a top-up never changes the status
    }

    void refusedTopup_data()
    {
        QTest::addColumn<bool>("serviceError");
        QTest::addColumn<QString>("error");
        QTest::newRow("service refusal") << true << u"Amount too small"_s;
        QTest::newRow("anything else") << false << u"Failed to create invoice."_s;
    }
    // A failed top-up reports its error through the wallet's error but leaves the loaded status
    // and balance alone, and the caller receives no invoice.
    void refusedTopup()
    {
        QFETCH(bool, serviceError);
        ScriptedApiService api;
        WalletCubit cubit(api);
        loadOnce(api, cubit);

        auto outcome = topup(cubit, 1);
        if (serviceError)
            api.last().fail(ApiException(422, u"Amount too small"_s));
        else
            api.last().crash();
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->invoice);
        QTEST(cubit.error(), "error");
        QCOMPARE(cubit.state().status, LoadStatus::success);
        QCOMPARE(cubit.balance(), 7.5);

        // reset brings the state back to a default-constructed WalletState, clearing the loaded
        // data and the top-up error.
        cubit.reset();
        QCOMPARE(cubit.state(), WalletState{});
    }

    // Thousands commas are removed and surrounding blanks trimmed; anything else that is not a
    // digit, a minus sign or a decimal point included, makes the amount 0, as does an empty field.
    void topupAmountField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("amount");
        QTest::newRow("separators") << u"10,000"_s << qint64(10000);
        QTest::newRow("plain") << u"5000"_s << qint64(5000);
        QTest::newRow("blanks") << u" 20000 "_s << qint64(20000);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("letters") << u"12a"_s << qint64(0);
        QTest::newRow("minus") << u"-5"_s << qint64(0);
        QTest::newRow("decimal") << u"5.5"_s << qint64(0);
    }
    void topupAmountField()
    {
        QFETCH(QString, text);
        QTEST(PayFormat::parseMnt(text), "amount");
    }

    // Whole values are shown without decimals and others with the single decimal they carry: 12.5
    // gives "12.5", 10 gives "10".
    void percentages_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << u"10"_s;
        QTest::newRow("half") << 12.5 << u"12.5"_s;
        QTest::newRow("third") << 33.3 << u"33.3"_s;
    }
    void percentages()
    {
        QFETCH(double, value);
        QTEST(PayFormat::percent(value), "text");
    }

    // Amounts from the service shown in tögrög: out-of-range figures (once an undefined cast that
    // printed the most negative integer) read as nothing.
    void tugrikAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // Amounts are grouped in thousands with the ₮ sign after them, halves round up (122474.5
        // gives 122,475), negatives take U+2212, and values no whole number can hold, or NaN,
        // print as 0₮.
        QTest::newRow("grouped") << 1500000.0 << u"1,500,000₮"_s;
        QTest::newRow("half rounds up") << 122474.5 << u"122,475₮"_s;
        QTest::newRow("negative") << -2500.0 << u"\u22122,500₮"_s;
        QTest::newRow("beyond a whole number") << 1e300 << u"0₮"_s;
        QTest::newRow("below any whole number") << -1e300 << u"0₮"_s;
        QTest::newRow("not a number") << std::nan("") << u"0₮"_s;
    }
    void tugrikAmounts()
    {
        QFETCH(double, amount);
        QTEST(PayFormat::mnt(amount), "text");
    }

    // The receipt says what was paid as it was paid: tögrög first, dollars second, the bonus used,
    // and the whole id to quote to support.
    void receipt_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("payment"); // empty: no payment record
        QTest::addColumn<QString>("transactionId");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("amountMnt");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("bonusUsed");
        // The provider qpay gives the method QPAY; the package and yearly cycle make "Personal
        // plan · 1 year"; the full id is kept, not shortened.
        QTest::newRow("paid by QPay, long id")
            << u"{\"payment_id\":\"x\",\"quote\":{\"package\":\"personal\",\"cycle\":\"yearly\",\"total_usd\":60,\"mnt_amount\":207000}}"_s
            << u"{\"id\":\"3f2a9c1e-77b0-4c1d-9a0e-5b6f7c8d9e0f\",\"status\":\"paid\",\"provider\":\"qpay\"}"_s
            << u"3f2a9c1e-77b0-4c1d-9a0e-5b6f7c8d9e0f"_s << u"QPAY"_s << u"Personal plan · 1 year"_s
            << u"207,000₮"_s << u"$60"_s << QString();
        // Without a package the plan reads "Personal plan" with no cycle part; 20700.4 rounds to
        // 20,700₮, and the 4 dollars of bonus show as −$4.
        QTest::newRow("bonus and QPay")
            << u"{\"payment_id\":\"x\",\"quote\":{\"total_usd\":6,\"mnt_amount\":20700.4,\"bonus_redeemed_usd\":4}}"_s
            << u"{\"id\":\"pay-1\",\"status\":\"paid\"}"_s << u"pay-1"_s << u"QPAY"_s << u"Personal plan"_s
            << u"20,700₮"_s << u"$6"_s << u"\u2212$4"_s;
        // A payment record whose id is empty gives an empty transaction id instead of the order's
        // payment_id, and with no mnt_amount the tögrög row stays empty.
        QTest::newRow("payment record with empty id")
            << u"{\"payment_id\":\"x\",\"quote\":{\"total_usd\":6}}"_s
            << u"{\"id\":\"\",\"status\":\"paid\"}"_s << QString() << u"QPAY"_s << u"Personal plan"_s
            << QString() << u"$6"_s << QString();
        // With no payment record the order's payment_id becomes the transaction id; a free promo
        // is labelled PROMO CODE and its plan leaves out the cycle even though one is sent.
        QTest::newRow("free promo: the package, no cycle")
            << u"{\"payment_id\":\"ord-1\",\"status\":\"paid\",\"quote\":{\"package\":\"personal\",\"cycle\":\"yearly\",\"list_price_usd\":60,\"promo_discount_usd\":60,\"total_usd\":0,\"free_promo\":true}}"_s
            << QString() << u"ord-1"_s << u"PROMO CODE"_s << u"Personal plan"_s << QString() << u"$0"_s << QString();
        // A tögrög amount of 0 leaves the tögrög row empty, and the method reads BONUS; the
        // monthly cycle shows as "· 1 month".
        QTest::newRow("bonus covered all: no tögrög")
            << u"{\"payment_id\":\"ord-2\",\"status\":\"paid\",\"quote\":{\"package\":\"family\",\"cycle\":\"monthly\",\"total_usd\":0,\"mnt_amount\":0,\"bonus_redeemed_usd\":9.5}}"_s
            << QString() << u"ord-2"_s << u"BONUS"_s << u"Family plan · 1 month"_s << QString() << u"$0"_s << u"\u2212$9.50"_s;
    }
    void receipt()
    {
        QFETCH(QString, result);
        QFETCH(QString, payment);
        const CheckoutResult order = CheckoutResult::fromJson(json(result.toUtf8().constData()));
        const std::optional<PaymentModel> confirmed =
            payment.isEmpty() ? std::nullopt : std::optional(PaymentModel::fromJson(json(payment.toUtf8().constData())));
        // None of these bodies carries paid_at, so the receipt's date is this fixed moment,
        // formatted yyyy.MM.dd HH:mm.
        const QDateTime now(QDate(2026, 3, 1), QTime(9, 5));
        const QVariantMap rows = PayFormat::receipt(order, confirmed, now);
        QTEST(rows.value(u"transactionId"_s).toString(), "transactionId");
        QTEST(rows.value(u"method"_s).toString(), "method");
        QTEST(rows.value(u"plan"_s).toString(), "plan");
        QTEST(rows.value(u"amountMnt"_s).toString(), "amountMnt");
        QTEST(rows.value(u"amount"_s).toString(), "amount");
        QTEST(rows.value(u"bonusUsed"_s).toString(), "bonusUsed");
        QCOMPARE(rows.value(u"date"_s).toString(), u"2026.03.01 09:05"_s);
    }

    // Only a positive whole number of days gives "N days free"; a missing value, zero or a word
    // gives the general "Free access".
    void freeAccess_data()
    {
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("thirty") << QVariant(30) << u"30 days free"_s;
        QTest::newRow("unknown") << QVariant() << u"Free access"_s;
        QTest::newRow("zero") << QVariant(0) << u"Free access"_s;
        QTest::newRow("not a number") << QVariant(u"many"_s) << u"Free access"_s;
    }
    void freeAccess()
    {
        QFETCH(QVariant, days);
        QTEST(PayFormat::freeAccess(days), "text");
    }

    // paid_at is used for the receipt date in preference to created_at and to the moment passed
    // in; it is shown in local time, so the expected text converts the same UTC moment.
    void receiptDateFromPayment()
    {
        const CheckoutResult order = CheckoutResult::fromJson(json(R"({"payment_id":"x","quote":{"total_usd":6}})"));
        const PaymentModel paid = PaymentModel::fromJson(
            json(R"({"id":"p","status":"paid","paid_at":"2026-02-03T04:05:00Z","created_at":"2026-01-01T00:00:00Z"})"));
        const QDateTime at = QDateTime(QDate(2026, 2, 3), QTime(4, 5), Qt::UTC).toLocalTime();
        QCOMPARE(PayFormat::receipt(order, paid, QDateTime::currentDateTime()).value(u"date"_s).toString(),
                 at.toString(u"yyyy.MM.dd HH:mm"_s));
    }

    void qrPicture_data()
    {
        // A real QR code encoded as PNG and then base64, so the rows can offer a picture that
        // actually decodes.
        const QImage square = QrCode::image(u"QPAY:picture"_s, 4, 4);
        const QString base64 = QString::fromLatin1(pngOf(square).toBase64());
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("shown");
        // A picture is taken with or without the data-URL prefix; text that is not base64, base64
        // that is no image, or an empty picture falls back to drawing the payload, and with
        // neither usable there is nothing to show.
        QTest::newRow("data URL") << u"data:image/png;base64,"_s + base64 << QString() << int(QpayQrImage::Picture);
        QTest::newRow("bare base64") << base64 << QString() << int(QpayQrImage::Picture);
        QTest::newRow("not base64, payload drawn") << u"%%%"_s << u"QPAY:payload"_s << int(QpayQrImage::Drawn);
        QTest::newRow("base64 of no picture, payload drawn") << u"aGVsbG8="_s << u"QPAY:payload"_s << int(QpayQrImage::Drawn);
        QTest::newRow("no picture, payload drawn") << QString() << u"QPAY:payload"_s << int(QpayQrImage::Drawn);
        QTest::newRow("nothing") << u"%%%"_s << QString() << int(QpayQrImage::Nothing);
    }
    void qrPicture()
    {
        QFETCH(QString, picture);
        QFETCH(QString, payload);
        QpayQrImage item;
        item.setPicture(picture);
        item.setPayload(payload);
        // shown() is compared as an int because the expected column holds the enum's value as int.
        QTEST(int(item.shown()), "shown");
    }
};

// QTEST_MAIN provides main, which runs every private slot in order; the moc include below is
// needed because TestWallet declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestWallet)
#include "tst_wallet.moc"
