// A purchase over HTTPS against a private development service: prices, quotes with and without a
// promo code and the wallet bonus, the order, the service confirming the QPay payment, the status
// check that sees it, and the entitlement and wallet it changed. Nothing here is scripted.

#include "../api/task_outcome.h"
#include "../vpn/vpn_harness.h"
#include "cubit/checkout/checkout_cubit.h"
#include "cubit/entitlement/entitlement_cubit.h"
#include "cubit/wallet/wallet_cubit.h"
#include "l10n/app_localizations.h"
#include "outcome.h"
#include "root/tovra_vpn_app.h"
#include "scripted_tunnel_plugin.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWait = 15'000;

// Sends a GET through the signed-in client and waits for it; if the request fails or never
// finishes, the optional value is empty and an empty object comes back, so callers then read zeros
// or empty strings.
QJsonObject getJson(ApiClient &client, const QString &path, const QUrlQuery &query = {})
{
    auto outcome = track(client.get(path, query));
    // The macro sits in a void lambda so it can be used in a function that returns a value; the
    // outcome is read afterwards either way.
    [&] { AWAIT_OUTCOME(outcome); }();
    return outcome->value.value_or(QJsonObject());
}

// Reads wallet.balance from the wallet endpoint; a missing field or failed request yields 0, which
// no expected balance here equals.
double walletBalance(ApiClient &client)
{
    return getJson(client, u"/api/v1/wallet"_s).value("wallet"_L1).toObject().value("balance"_L1).toDouble();
}

// What a QR reader makes of the picture: the text it encodes.
QString decodeQr(const QByteArray &png)
{
    // The PNG goes to a file because zbarimg reads pictures from a path; the directory and file
    // are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"qr.png"_s);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size())
        return {};
    out.close();
    QProcess zbar;
    zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, file});
    // A reader that hangs or fails to start gives an empty string, which then fails the comparison
    // with the invoice's text.
    if (!zbar.waitForFinished(30'000))
        return {};
    // --raw prints only the decoded data, without the symbol type prefix; trimmed() drops the
    // newline zbarimg appends.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

// Each test signs in to a fresh development service, drives the cubits as the app does, and checks
// the figures against what the service stores.
class TestCheckoutService : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;

    // Pumps the event loop until the outcome is done or kWait (15 s) passes; a timeout and a
    // finished outcome without a value both give nullopt, so a check cannot tell them apart.
    template <typename T>
    std::optional<T> wait(std::shared_ptr<Outcome<T>> outcome)
    {
        if (!QTest::qWaitFor([&] { return outcome->done; }, kWait))
            return std::nullopt;
        return outcome->value;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // English so that the refusal reasons and the error text compared below match;
        // cleanupTestCase sets Mongolian back.
        S::setLocale(AppLocale::en);
        QVERIFY2(!QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty(),
                 "zbarimg (Debian zbar-tools) reads the invoices' QR pictures back");
    }

    // A fresh service for each test: purchases change accounts and wallets for good.
    void init()
    {
        m_service = std::make_unique<DevService>();
        // Without a running service every call would time out, so the test stops here with the
        // service's own error.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }
    void cleanup() { m_service.reset(); }

    // Each row's figures are consistent with total = list − promo − bonus, tögrög = total × 3450,
    // and cashback = 5% of total rounded to cents.
    void quotes_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("promo");
        QTest::addColumn<bool>("useBonus");
        QTest::addColumn<QList<double>>("figures"); // list, promo, bonus, total, tögrög, cashback
        QTest::addColumn<bool>("free");
        // 60 × 3450 = 207000; 5% of 60 = 3.
        QTest::newRow("plain yearly") << "demo@tovra.mn" << "personal" << "yearly" << QString() << false
                                      << QList<double>{60, 0, 0, 60, 207000, 3} << false;
        // The lower-case code is accepted; 20% of 60 = 12, total 48, 48 × 3450 = 165600, 5% of 48
        // = 2.4.
        QTest::newRow("percent code") << "demo@tovra.mn" << "personal" << "yearly" << "welcome20" << false
                                      << QList<double>{60, 12, 0, 48, 165600, 2.4} << false;
        // A fixed code takes 5 off 27, giving 22; 22 × 3450 = 75900 and 5% of 22 = 1.1.
        QTest::newRow("fixed code, family") << "demo@tovra.mn" << "family" << "quarterly" << "SAVE5" << false
                                            << QList<double>{27, 5, 0, 22, 75900, 1.1} << false;
        // Asking for the bonus on an account with no balance redeems nothing and leaves the price
        // whole.
        QTest::newRow("bonus without a balance") << "demo@tovra.mn" << "personal" << "monthly" << QString() << true
                                                 << QList<double>{6, 0, 0, 6, 20700, 0.3} << false;
        // The wallet account's 12.5 balance is redeemed in full: 60 − 12.5 = 47.5, 47.5 × 3450 =
        // 163875, and 5% is 2.375, shown as 2.38.
        QTest::newRow("bonus") << "wallet@tovra.mn" << "personal" << "yearly" << QString() << true
                               << QList<double>{60, 0, 12.5, 47.5, 163875, 2.38} << false;
        // The promo is taken first and the bonus from what remains: 60 − 12 − 12.5 = 35.5, giving
        // 122475 and 1.775 → 1.78.
        QTest::newRow("percent code and bonus") << "wallet@tovra.mn" << "personal" << "yearly" << "WELCOME20" << true
                                                << QList<double>{60, 12, 12.5, 35.5, 122475, 1.78} << false;
        // The bonus is capped at the price: only 6 of the 12.5 is redeemed, leaving nothing to pay
        // and no cashback.
        QTest::newRow("bonus covers all") << "wallet@tovra.mn" << "personal" << "monthly" << QString() << true
                                          << QList<double>{6, 0, 6, 0, 0, 0} << false;
        // With a free code the whole 6 is discount and the bonus stays 0 although useBonus is set;
        // this row alone is marked free.
        QTest::newRow("free code ignores the bonus") << "wallet@tovra.mn" << "personal" << "monthly" << "FREE30" << true
                                                     << QList<double>{6, 6, 0, 0, 0, 0} << true;
    }
    void quotes()
    {
        QFETCH(QString, account);
        QFETCH(QString, package);
        QFETCH(QString, cycle);
        QFETCH(QString, promo);
        QFETCH(bool, useBonus);
        QFETCH(QList<double>, figures);
        QFETCH(bool, free);
        vpntest::SignedInApi api(*m_service);
        QVERIFY(api.signIn(m_service->account(account)));
        CheckoutCubit cubit(api.api);
        // loadQuote takes no code, so the code must be validated first; the cubit keeps it in its
        // state and the quote applies it.
        if (!promo.isEmpty()) {
            const auto verdict = wait(run(cubit.validatePromo(promo, package)));
            QVERIFY2(verdict && verdict->valid, qPrintable(cubit.error()));
        }
        const auto quote = wait(run(cubit.loadQuote(cycle, package, useBonus)));
        QVERIFY2(quote, qPrintable(cubit.error()));
        QCOMPARE(QList<double>({quote->listPriceUsd, quote->promoDiscountUsd, quote->bonusRedeemedUsd, quote->totalUsd,
                                quote->mntAmount, quote->cashbackUsd}),
                 figures);
        QCOMPARE(quote->freePromo, free);
        QCOMPARE(quote->package, package);
        QCOMPARE(quote->cycle, cycle);
        QCOMPARE(quote->exchangeRate, 3450.0);
        // Even a monthly quote carries an end date at least 25 days ahead.
        QVERIFY(quote->expiresAt && *quote->expiresAt > QDateTime::currentDateTime().addDays(25));
        // The quote is also kept in the cubit's state, not only returned.
        QCOMPARE(cubit.state().quote, quote);
    }

    void refusedCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("reason");
        QTest::newRow("expired") << "summer2023" << "personal" << "This promo code has expired.";
        QTest::newRow("not for this package") << "WELCOME20" << "family" << "WELCOME20 is for the personal plan only.";
        QTest::newRow("unknown") << "NOPE" << "personal" << "This promo code was not found.";
    }
    void refusedCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, package);
        QFETCH(QString, reason);
        vpntest::SignedInApi api(*m_service);
        QVERIFY(api.signIn(m_service->demoAccount()));
        CheckoutCubit cubit(api.api);
        const auto verdict = wait(run(cubit.validatePromo(code, package)));
        QVERIFY(verdict);
        QVERIFY(!verdict->valid);
        // A refused code is still stored in the state, together with the service's reason.
        QCOMPARE(cubit.state().promo->reason, reason);
        QVERIFY(!cubit.state().hasValidPromo());
        // Quoted without it: the full price.
        const auto quote = wait(run(cubit.loadQuote(u"yearly"_s, package, false)));
        QVERIFY(quote);
        QCOMPARE(quote->promoDiscountUsd, 0.0);
    }

    void purchasePaidThroughQpay()
    {
        vpntest::SignedInApi api(*m_service);
        const DevService::Account account = m_service->walletAccount();
        QVERIFY(api.signIn(account));
        CheckoutCubit cubit(api.api);
        EntitlementCubit entitlement(api.authService);

        cubit.loadPricing();
        QTRY_COMPARE_WITH_TIMEOUT(cubit.pricingStatus(), LoadStatus::success, kWait);
        // Yearly 60 against twelve months at 6 (72) saves 12/72 ≈ 16.7%, which rounds to 17.
        QCOMPARE(cubit.state().priceList.cycle(u"yearly"_s)->savingsPercent(cubit.state().priceList.cycles).value_or(-1),
                 17);
        QVERIFY(wait(run(cubit.validatePromo(u"WELCOME20"_s, u"personal"_s))));
        // This quote's end date is kept for comparison with the entitlement after payment.
        const auto quote = wait(run(cubit.loadQuote(u"yearly"_s, u"personal"_s, true)));
        QVERIFY(quote);

        // The order repeats the promo and bonus choices, so its totals match the
        // percent-code-and-bonus quote row: 35.5 and 122475.
        const auto result = wait(run(cubit.startCheckout(u"personal"_s, u"yearly"_s, true)));
        QVERIFY2(result, qPrintable(cubit.error()));
        QVERIFY(!result->isPaid());
        // The development service issues mock QPay invoices, which markPaid can later settle.
        QVERIFY(result->invoice.mock);
        QCOMPARE(result->quote.totalUsd, 35.5);
        QCOMPARE(result->quote.mntAmount, 122475.0);

        // The invoice's picture is a real QR code of its payload.
        QVERIFY(result->invoice.qrText && result->invoice.qrText->contains(u"122475"_s));
        // A missing image becomes empty bytes, which QImage reports as null, failing the next
        // check.
        const QByteArray png = QByteArray::fromBase64(result->invoice.qrImage.value_or(QString()).toLatin1());
        QVERIFY(!QImage::fromData(png, "PNG").isNull());
        QCOMPARE(decodeQr(png), *result->invoice.qrText);

        // Each bank's logo comes from the service itself.
        QVERIFY(!result->invoice.links.isEmpty());
        for (const BankLink &bank : result->invoice.links) {
            QVERIFY(!bank.name.isEmpty());
            QVERIFY(bank.logo && bank.logo->startsWith(m_service->baseUrl().toString()));
        }
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl(*result->invoice.links.first().logo)};
        // The development service's TLS certificate chains to its own CA, which must be added for
        // the HTTPS request to verify.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_service->caCertificates());
        request.setSslConfiguration(ssl);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        // The reply is finished whether it succeeded or failed; the content-type and image-size
        // checks tell the two apart.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), kWait);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"image/png"_s);
        QCOMPARE(QImage::fromData(reply->readAll(), "PNG").size(), QSize(64, 64));

        // Not paid yet: the check answers none and leaves the state alone.
        const CheckoutState before = cubit.state();
        // A pending payment gives no value, and comparing the whole state shows nothing was
        // changed.
        QVERIFY(!wait(run(cubit.checkStatus(result->invoice.paymentId))));
        QCOMPARE(cubit.state(), before);

        // markPaid has the service confirm the payment as QPay would.
        QVERIFY(m_service->markPaid(result->invoice.paymentId));
        const auto payment = wait(run(cubit.checkStatus(result->invoice.paymentId)));
        QVERIFY(payment);
        QCOMPARE(payment->id, result->invoice.paymentId);
        QCOMPARE(payment->provider, u"qpay"_s);
        // paidAt must lie within the last ten minutes.
        QVERIFY(payment->paidAt && payment->paidAt->secsTo(QDateTime::currentDateTime()) < 600);

        // The plan now runs to the end the quote promised; the bonus is spent and the cashback in.
        entitlement.load();
        QTRY_COMPARE_WITH_TIMEOUT(entitlement.status(), LoadStatus::success, kWait);
        const EntitlementModel model = *entitlement.state().entitlement;
        QVERIFY(model.hasActiveSubscription);
        QCOMPARE(model.vpnDeviceLimit, 2);
        QVERIFY(model.subscriptionExpiresAt);
        // The subscription's end and the quote's promised end may differ by up to ten minutes; the
        // end date is printed on failure.
        QVERIFY2(qAbs(model.subscriptionExpiresAt->secsTo(*quote->expiresAt)) < 600,
                 qPrintable(model.subscriptionExpiresAt->toString(Qt::ISODate)));
        QVERIFY(model.remainingDays > 360);
        // The 12.5 bonus is spent and 1.78 cashback is credited, so 12.5 − 12.5 + 1.78.
        QCOMPARE(walletBalance(api.client), 1.78);
        // The transactions list is newest first: the cashback credit comes before the purchase
        // debit.
        const QJsonArray history = getJson(api.client, u"/api/v1/wallet/transactions"_s,
                                           QUrlQuery(u"limit=30&offset=0"_s))
                                       .value("data"_L1).toArray();
        QCOMPARE(history.at(0).toObject().value("type"_L1).toString(), u"bonus"_s);
        QCOMPARE(history.at(0).toObject().value("amount"_L1).toDouble(), 1.78);
        QCOMPARE(history.at(1).toObject().value("type"_L1).toString(), u"purchase"_s);
        QCOMPARE(history.at(1).toObject().value("amount"_L1).toDouble(), -12.5);

        // Confirming twice changes nothing more.
        QVERIFY(m_service->markPaid(result->invoice.paymentId));
        // A second confirmation adds no second cashback.
        QCOMPARE(walletBalance(api.client), 1.78);
    }

    void runningPlanIsExtendedFromItsEnd()
    {
        vpntest::SignedInApi api(*m_service);
        QVERIFY(api.signIn(m_service->demoAccount()));
        CheckoutCubit cubit(api.api);
        EntitlementCubit entitlement(api.authService);
        entitlement.load();
        QTRY_COMPARE_WITH_TIMEOUT(entitlement.status(), LoadStatus::success, kWait);
        // The demo account already has a running plan, so the end date is dereferenced without a
        // check.
        const QDateTime before = *entitlement.state().entitlement->subscriptionExpiresAt;

        // Family quarterly without the bonus argument.
        const auto result = wait(run(cubit.startCheckout(u"family"_s, u"quarterly"_s)));
        QVERIFY(result);
        QVERIFY(result->quote.expiresAt);
        // Counted from the old end rather than from today, a quarter adds 89 to 92 days depending
        // on the months' lengths.
        const qint64 added = before.daysTo(*result->quote.expiresAt);
        QVERIFY2(added >= 89 && added <= 92, qPrintable(QString::number(added)));
        QVERIFY(m_service->markPaid(result->invoice.paymentId));
        entitlement.load();
        QTRY_COMPARE_WITH_TIMEOUT(entitlement.status(), LoadStatus::success, kWait);
        QCOMPARE(entitlement.state().entitlement->subscriptionExpiresAt, result->quote.expiresAt);
        // The family plan allows 4 devices, where the personal plan allowed 2.
        QCOMPARE(entitlement.state().entitlement->vpnDeviceLimit, 4);
    }

    void freeCodeActivatesWithoutInvoice()
    {
        vpntest::SignedInApi api(*m_service);
        // An account with no plan, so the 30 remaining days come from this order alone.
        QVERIFY(api.signIn(m_service->noPlanAccount()));
        CheckoutCubit cubit(api.api);
        EntitlementCubit entitlement(api.authService);
        // A leading space and lower case are still accepted as FREE30.
        QVERIFY(wait(run(cubit.validatePromo(u" free30"_s, u"personal"_s))));
        QVERIFY(cubit.hasFreePromo());
        const auto result = wait(run(cubit.startCheckout(u"personal"_s, u"monthly"_s)));
        QVERIFY2(result, qPrintable(cubit.error()));
        // A free order is paid at once; no invoice has to be settled.
        QVERIFY(result->isPaid());
        QVERIFY(result->quote.freePromo);
        QVERIFY(!result->invoice.qrText && !result->invoice.qrImage);
        QVERIFY(result->invoice.links.isEmpty());
        // Its payment is reported with provider promo instead of qpay.
        const auto payment = wait(run(cubit.checkStatus(result->invoice.paymentId)));
        QVERIFY(payment);
        QCOMPARE(payment->provider, u"promo"_s);

        entitlement.load();
        QTRY_COMPARE_WITH_TIMEOUT(entitlement.status(), LoadStatus::success, kWait);
        QVERIFY(entitlement.state().entitlement->hasActiveSubscription);
        QCOMPARE(entitlement.state().entitlement->remainingDays, 30);
    }

    void walletTopupPaidByTheSameCall()
    {
        vpntest::SignedInApi api(*m_service);
        QVERIFY(api.signIn(m_service->walletAccount()));
        CheckoutCubit cubit(api.api);
        // The wallet account starts with 12.5 dollars.
        QCOMPARE(walletBalance(api.client), 12.5);

        auto refused = track(api.client.post(u"/api/v1/wallet/topup"_s, JsonBody{{u"amount"_s, 0}}));
        AWAIT_OUTCOME(refused);
        QVERIFY(refused->error);
        // An amount of 0 is refused with HTTP 422.
        QCOMPARE(refused->error->statusCode.value_or(0), 422);

        auto created = track(api.client.post(u"/api/v1/wallet/topup"_s, JsonBody{{u"amount"_s, 10000}}));
        AWAIT_OUTCOME(created);
        QVERIFY(created->value);
        const QpayInvoice invoice = QpayInvoice::fromTopupJson(*created->value);
        QCOMPARE(invoice.amountMnt, qint64(10000));
        QVERIFY(invoice.mock && !invoice.links.isEmpty());
        // value_or("none") keeps a missing qrText from matching an empty decode.
        QCOMPARE(decodeQr(QByteArray::fromBase64(invoice.qrImage.value_or(QString()).toLatin1())),
                 invoice.qrText.value_or(u"none"_s));

        QVERIFY(!wait(run(cubit.checkStatus(invoice.paymentId))));
        QCOMPARE(walletBalance(api.client), 12.5);
        QVERIFY(m_service->markPaid(invoice.paymentId));
        QVERIFY(wait(run(cubit.checkStatus(invoice.paymentId))));
        // 10000 / 3450 ≈ 2.899, rounded to 2.90 and added to 12.5.
        QCOMPARE(walletBalance(api.client), 15.4); // 10,000₮ at 3,450₮ a dollar
        // The payments list starts with the newest entry, which is this top-up.
        const QList<DevService::Payment> payments = m_service->payments(m_service->walletAccount().email);
        QCOMPARE(payments.first().id, invoice.paymentId);
        QCOMPARE(payments.first().status, u"paid"_s);
    }

    // An invoice the client could not follow to "paid" is refused with a clear error instead of
    // showing a QR whose payment nobody would ever see: no id to ask about, or no usable amount.
    void unfollowableInvoicesAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        const QString order = u"/api/v1/checkout"_s;
        const QString topup = u"/api/v1/wallet/topup"_s;
        // Each answer below is a complete JSON object that lacks only the field under test; the
        // shared QR text and empty links would otherwise make it a usable invoice.
        const QByteArray qr = R"("qr_text":"0002010102","links":[])";
        QTest::newRow("order without payment id")
            << order << R"({"status":"pending","quote":{"total_usd":6,"mnt_amount":20700},)" + qr + "}";
        QTest::newRow("order without amount") << order << R"({"payment_id":"p-1","quote":{"total_usd":6},)" + qr + "}";
        QTest::newRow("order with negative amount")
            << order << R"({"payment_id":"p-1","quote":{"total_usd":6,"mnt_amount":-20700},)" + qr + "}";
        // 1e300 parses as a number but lies far outside any 64-bit amount.
        QTest::newRow("order beyond any amount")
            << order << R"({"payment_id":"p-1","quote":{"total_usd":6,"mnt_amount":1e300},)" + qr + "}";
        // An id containing ../ would put the status request outside /api/v1/checkout/, so it is
        // refused like a missing id.
        QTest::newRow("order whose id leaves its path")
            << order << R"({"payment_id":"../../wallet","quote":{"total_usd":6,"mnt_amount":20700},)" + qr + "}";
        QTest::newRow("top-up without payment id") << topup << R"({"amount":10000,)" + qr + "}";
        QTest::newRow("top-up without amount") << topup << R"({"payment_id":"p-2",)" + qr + "}";
        // A text amount counts the same as a missing one.
        QTest::newRow("top-up with text amount") << topup << R"({"payment_id":"p-2","amount":"ten",)" + qr + "}";
    }

    void unfollowableInvoicesAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        vpntest::SignedInApi api(*m_service);
        QVERIFY(api.signIn(m_service->walletAccount()));
        // The fault replaces the POST's answer with this body and status 200, so only the client's
        // own checks can refuse it.
        QVERIFY(m_service->addFault({.path = path, .method = "POST", .status = 200, .body = answer}));

        QString error;
        if (path.endsWith(u"topup"_s)) {
            WalletCubit wallet(api.api);
            const auto invoice = run(wallet.createTopup(10000));
            // Waits on done rather than value, because a refused invoice never gets one.
            QTRY_VERIFY_WITH_TIMEOUT(invoice->done, kWait);
            QVERIFY(!invoice->value);
            error = wallet.state().error.value_or(QString());
        } else {
            CheckoutCubit cubit(api.api);
            const auto order = run(cubit.startCheckout(u"personal"_s, u"monthly"_s, false));
            QTRY_VERIFY_WITH_TIMEOUT(order->done, kWait);
            QVERIFY(!order->value);
            error = cubit.error();
            // A refused order leaves no result in the checkout state.
            QVERIFY(!cubit.state().result);
        }
        QCOMPARE(error, u"The server's answer could not be used. Please try again later."_s);
        // No status poll and no wallet reload reached the service, which shows the client stopped
        // at the refused answer.
        for (const DevService::Request &request : m_service->requests())
            QVERIFY2(!request.path.startsWith(u"/api/v1/checkout/"_s) && request.path != u"/api/v1/wallet"_s,
                     qPrintable(request.path));
    }

    void anotherAccountsPaymentIsNotTheirs()
    {
        vpntest::SignedInApi buyer(*m_service);
        QVERIFY(buyer.signIn(m_service->walletAccount()));
        CheckoutCubit buyerCheckout(buyer.api);
        const auto result = wait(run(buyerCheckout.startCheckout(u"personal"_s, u"monthly"_s)));
        QVERIFY(result);
        QVERIFY(m_service->markPaid(result->invoice.paymentId));

        vpntest::SignedInApi other(*m_service);
        QVERIFY(other.signIn(m_service->demoAccount()));
        CheckoutCubit otherCheckout(other.api);
        // The buyer's paid payment gives the other account no value.
        QVERIFY(!wait(run(otherCheckout.checkStatus(result->invoice.paymentId))));
        auto peek = track(other.client.get(u"/api/v1/checkout/"_s + result->invoice.paymentId));
        AWAIT_OUTCOME(peek);
        QVERIFY(peek->error);
        // The service answers 404, as it would for an unknown id, instead of revealing the
        // payment.
        QCOMPARE(peek->error->statusCode.value_or(0), 404);
    }

    // The application's own wiring: signing out resets the purchase containers, and an answer of
    // the old session that arrives afterwards leaves no trace.
    void signOutDropsThePurchaseInFlight()
    {
        // Points the application's configuration at this test's service.
        m_service->exportToEnvironment();
        QTemporaryDir data;
        // A fresh data directory so that no earlier session is restored.
        qputenv("TOVRA_DATA_DIR", data.path().toUtf8());
        const QString preferences = data.filePath(u"preferences.ini"_s);
        // The preference is written before the application reads it at construction.
        QVERIFY(PreferencesStore(preferences).write(u"onboarding_seen"_s, true));
        TovraVpnApp root(preferences, std::make_unique<ScriptedTunnelPlugin>());
        root.gate();
        QTRY_COMPARE_WITH_TIMEOUT(root.auth()->state().status, AuthStatus::unauthenticated, kWait);
        root.auth()->login(m_service->demoAccount().email, m_service->demoAccount().password);
        QTRY_COMPARE_WITH_TIMEOUT(root.auth()->state().status, AuthStatus::authenticated, kWait);

        root.store()->load();
        root.checkout()->loadPricing();
        QTRY_COMPARE_WITH_TIMEOUT(root.store()->status(), LoadStatus::success, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(root.checkout()->pricingStatus(), LoadStatus::success, kWait);
        // The next quote request is delayed by one second, once, so the sign-out happens while it
        // is still in flight.
        QVERIFY(m_service->addFault({.path = u"/api/v1/checkout/quote"_s, .delayMs = 1000, .times = 1}));
        auto quote = run(root.checkout()->loadQuote(u"yearly"_s, u"personal"_s, false));
        // The quote is loading at the moment of sign-out.
        QCOMPARE(root.checkout()->quoteStatus(), LoadStatus::loading);

        root.auth()->signOut();
        QTRY_COMPARE_WITH_TIMEOUT(root.auth()->state().status, AuthStatus::unauthenticated, kWait);
        // The sign-out reset clears the checkout and store states to their defaults straight away.
        QCOMPARE(root.checkout()->state(), CheckoutState{});
        QCOMPARE(root.store()->state(), StoreState{});
        // The delayed answer then arrives for the old session, finishes the outcome without a
        // value, and leaves the state at its defaults.
        QTRY_VERIFY_WITH_TIMEOUT(quote->done, kWait);
        QVERIFY(!quote->value);
        QCOMPARE(root.checkout()->state(), CheckoutState{});
    }

    // Restores the Mongolian locale that initTestCase replaced with English.
    void cleanupTestCase() { S::setLocale(AppLocale::mn); }
};

QTEST_MAIN(TestCheckoutService)
#include "tst_checkout_service.moc"
