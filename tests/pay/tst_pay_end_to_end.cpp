// From "my plan has expired" to "connected again", through the real window at its smallest size
// under a real display, against the development service over HTTPS and a real VLESS server:
// the account without a plan is refused, buys a yearly personal plan with a promo code, scans
// the QR picture (decoded back with zbarimg), the service's admin call pays it, the receipt leads
// home and Connect reaches "Connected". The wallet account tops up its wallet the same way and
// pays an order with its bonus alone; a free code activates a month for nothing. With TOVRA_SHOTS_DIR set, every page is saved in both languages.

#include "app_window.h"
#include "dev_service.h"
#include "quick_items.h"
#include "tunnel/core_process_tunnel.h"
#include "vless_server.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

class TestPayEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<VlessServerFixture> m_vless;
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<QTemporaryDir> m_tunnelDir;
    AppWindow m_app;
    QString m_language;

    TovraVpnApp *app() const { return m_app.root(); }
    QQuickWindow *window() const { return m_app.window(); }
    bool english() const { return m_language == u"en"; }
    QString tr2(const char *en, const char *mn) const { return QString::fromUtf8(english() ? en : mn); }

    QQuickItem *find(const QString &name) const { return quickitems::find(window(), name); }
    // A property of the named item; nothing while the item is not there.
    QVariant property(const QString &name, const char *property) const
    {
        QQuickItem *item = find(name);
        return item ? item->property(property) : QVariant();
    }
    QString text(const QString &name) const
    {
        // A label's text, or the amount of a total row.
        QQuickItem *item = find(name);
        if (!item)
            return {};
        const QVariant shown = item->property("text");
        return shown.isValid() ? shown.toString() : item->property("value").toString();
    }

    // Scrolls every flickable around the item so that the item is in view.
    static void bringIntoView(QQuickItem *item)
    {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            auto *content = p->property("contentItem").value<QQuickItem *>();
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = qMax(0.0, p->property("contentHeight").toReal() - p->height());
            p->setProperty("contentY", qBound(0.0, top - p->height() / 3, most));
        }
    }
    // Within the window and every flickable around it, none of them scrolled.
    bool inViewUnscrolled(QQuickItem *item) const
    {
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (!QRectF(QPointF(0, 0), window()->size()).contains(area))
            return false;
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            if (p->property("contentY").toReal() != 0.0
                || !p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).contains(area))
                return false;
        }
        return true;
    }
    void click(const QString &name)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = find(name)), qPrintable(name));
        QTRY_VERIFY(quickitems::settled(item));
        bringIntoView(item);
        // The scroll must be drawn before the click lands where the item now is.
        QTRY_VERIFY(window()->contentItem()->contains(
            window()->contentItem()->mapFromItem(item, QPointF(item->width() / 2, item->height() / 2))));
        quickitems::click(item);
    }
    // The named control takes the keyboard focus and gets the key.
    void press(const QString &name, Qt::Key key)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = find(name)), qPrintable(name));
        QTRY_VERIFY(quickitems::settled(item));
        item->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(item->hasActiveFocus());
        QTest::keyClick(window(), key);
    }
    void type(const QString &name, const QString &typed)
    {
        click(name);
        QTRY_VERIFY(find(name)->hasActiveFocus());
        keys(typed);
    }
    void keys(const QString &typed)
    {
        for (const QChar c : typed)
            QTest::keyClick(window(), c.toLatin1());
    }
    void shot(const QString &name, const QString &subject) { m_app.shot(name, find(subject)); }
    QQuickItem *shell() const { return find(u"desktopShell"_s); }

    // The QR code as drawn in the window, decoded by zbarimg.
    QString scanQr()
    {
        QQuickItem *code = find(u"qpayQrImage"_s);
        if (!code)
            return {};
        // A page fades in while the stack pushes it: a grab then sees a pale code.
        if (!QTest::qWaitFor([code] { return quickitems::settled(code); }))
            return {};
        bringIntoView(code);
        const QRectF area = code->mapRectToScene(QRectF(0, 0, code->width(), code->height())).adjusted(-8, -8, 8, 8);
        const qreal scale = window()->devicePixelRatio();
        const QImage picture = window()->grabWindow().copy(
            QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect());
        const QString file = m_tunnelDir->filePath(u"qr.png"_s);
        picture.save(file);
        QProcess zbar;
        zbar.start(QStandardPaths::findExecutable(u"zbarimg"_s), {u"--quiet"_s, u"--raw"_s, file});
        if (!zbar.waitForFinished(30'000))
            return {};
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

    // The account signed in on the home page of the window at its smallest size, with a real
    // tunnel that reaches the loopback VLESS server.
    void startApp(const DevService::Account &account)
    {
        m_tunnelDir = std::make_unique<QTemporaryDir>();
        qputenv("TOVRA_CONNECTIVITY_URL", m_vless->probeUrl().toString().toUtf8());
        m_app.open(m_language, {1020, 680},
                      std::make_unique<CoreProcessTunnel>(
                          CoreProcessTunnelLimits{.statusTick = std::chrono::milliseconds(250)}, m_tunnelDir->path()));
        QVERIFY(window());
        app()->auth()->login(account.email, account.password);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"homePage"_s), 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(app()->entitlement()->status(), LoadStatus::success, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(app()->wallet()->status(), LoadStatus::success, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(app()->servers()->status(), LoadStatus::success, 10'000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display (run under xvfb-run)");
        if (VlessServerFixture::v2rayProgram().isEmpty())
            QSKIP("v2ray is not installed");
        if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        m_vless = std::make_unique<VlessServerFixture>(QStringList{DevService::noPlanAccount().id});
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    }

    void init()
    {
        m_service = std::make_unique<DevService>(DevService::Options{
            .extraArguments = m_vless->devServiceArguments()});
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        m_service->exportToEnvironment();
    }

    void cleanup()
    {
        m_app.close();
        m_service.reset();
        m_tunnelDir.reset();
    }

    void language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }

    void buyPlan_data() { language_data(); }
    void buyPlan()
    {
        QFETCH(QString, language);
        m_language = language;
        const DevService::Account account = m_service->noPlanAccount();
        startApp(account);
        QVERIFY(app()->entitlement()->isBlockedFromVpn());

        // Refused: the plan-expired sheet leads to the plans.
        click(u"connectButton"_s);
        QTRY_VERIFY(find(u"accessBlockedSheet"_s));
        click(u"sheetPrimary"_s);
        QTRY_VERIFY(find(u"billingScreen"_s));
        QTRY_VERIFY(find(u"summaryTotal"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"summaryTotal"_s), u"$60"_s, 10'000);
        // What every plan includes names the catalogue's countries, no others.
        const QString countries = tr2("Servers in South Korea · United Kingdom · United States · Singapore · Japan",
                                      "Серверүүд: Өмнөд Солонгос · Их Британи · АНУ · Сингапур · Япон");
        QTRY_COMPARE(quickitems::all(window(), u"countriesFeature"_s).size(), 2);
        for (QQuickItem *line : quickitems::all(window(), u"countriesFeature"_s))
            QCOMPARE(line->property("text").toString(), countries);
        shot(u"plans"_s, u"billingScreen"_s);

        // Yearly / personal with a promo code.
        click(u"cycle_yearly"_s);
        click(u"package_personal"_s);
        type(u"promoField"_s, u"welcome20"_s);
        click(u"promoApply"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"promoSuccess"_s), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"summaryTotal"_s), u"$48"_s, 10'000);
        shot(u"plans-promo"_s, u"billingScreen"_s);

        // A refused code shows the refusal row and keeps the page usable.
        click(u"promoRemove"_s);
        QTRY_VERIFY(find(u"promoField"_s));
        type(u"promoField"_s, u"NOSUCHCODE"_s);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"promoRefusal"_s), 10'000);
        shot(u"plans-promo-refused"_s, u"billingScreen"_s);
        click(u"promoField"_s);
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        keys(u"WELCOME20"_s);
        click(u"promoApply"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"promoSuccess"_s), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"summaryTotal"_s), u"$48"_s, 10'000);

        // The order summary in tögrög.
        click(u"plansContinue"_s);
        QTRY_VERIFY(find(u"orderSummaryScreen"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"orderMntTotal"_s), u"165,600₮"_s, 10'000);
        shot(u"order-summary"_s, u"orderSummaryScreen"_s);

        // The QPay page: its QR picture scans back to the invoice's payload.
        click(u"orderPay"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"qpayPaymentView"_s), 10'000);
        QQuickItem *view = find(u"qpayPaymentView"_s);
        const QString paymentId = view->property("paymentId").toString();
        const QString payload = view->property("qrText").toString();
        QVERIFY(!paymentId.isEmpty());
        QVERIFY(!payload.isEmpty());
        QTRY_COMPARE(property(u"qpayQrImage"_s, "shown").toInt(), 1); // the service's picture
        // At the smallest window the waiting state and "Check payment" are in view as the page
        // opens, before anything scrolls.
        QTRY_VERIFY(quickitems::settled(find(u"qpayCheck"_s)));
        for (const QString &name : {u"qpayStatusBox"_s, u"qpayCheck"_s})
            QVERIFY2(inViewUnscrolled(find(name)), qPrintable(name));
        QCOMPARE(scanQr(), payload);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"bankLogo"_s), 10'000);
        shot(u"qpay"_s, u"qpayPaymentView"_s);
        // Every bank's name is whole.
        const QList<QQuickItem *> bankNames = quickitems::all(window(), u"bankName"_s);
        QVERIFY(!bankNames.isEmpty());
        for (QQuickItem *bank : bankNames)
            QVERIFY2(!bank->property("truncated").toBool(), qPrintable(bank->property("text").toString()));
        // Copying the payment code is confirmed on its button, not by a notice over the page.
        QGuiApplication::clipboard()->clear();
        click(u"qpayCopy"_s);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), payload);
        QTRY_COMPARE(text(u"qpayCopy"_s), tr2("Copied", "Хуулагдлаа"));
        QVERIFY(!find(u"floatingNotice"_s));

        // Not paid yet: checking by hand says so in the status and stays.
        click(u"qpayCheck"_s);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"qpayStatusText"_s),
                                  tr2("Payment hasn't been received yet.", "Төлбөр хараахан бүртгэгдээгүй байна."), 10'000);
        QCOMPARE(property(u"qpayCheck"_s, "busy"), QVariant(false));
        QVERIFY(find(u"qpayPaymentView"_s));
        QVERIFY(!find(u"floatingNotice"_s));

        // The bank pays; the page moves on to the receipt by itself.
        QVERIFY(m_service->markPaid(paymentId));
        QTRY_VERIFY_WITH_TIMEOUT(find(u"paymentSuccessScreen"_s), 15'000);
        QCOMPARE(text(u"receiptMethod"_s), u"QPAY"_s);
        // What was paid as it was paid: tögrög first, then dollars; the whole id, to copy.
        QCOMPARE(text(u"receiptAmountMnt"_s), u"165,600₮"_s);
        QCOMPARE(text(u"receiptAmount"_s), u"$48"_s);
        QVERIFY(!find(u"receiptBonusUsed"_s));
        QCOMPARE(text(u"receiptTransactionId"_s), paymentId);
        const QRectF mntRow = find(u"receiptAmountMnt"_s)->mapRectToScene(QRectF(0, 0, 1, 1));
        QVERIFY(mntRow.top() < find(u"receiptAmount"_s)->mapRectToScene(QRectF(0, 0, 1, 1)).top());
        QGuiApplication::clipboard()->clear();
        click(u"receiptCopyId"_s);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), paymentId);
        shot(u"receipt"_s, u"paymentSuccessScreen"_s);
        QTRY_VERIFY_WITH_TIMEOUT(app()->entitlement()->hasActiveSubscription(), 10'000);

        click(u"receiptBackHome"_s);
        QTRY_VERIFY(find(u"homePage"_s));
        QTRY_VERIFY(!find(u"paymentSuccessScreen"_s));
        QVERIFY(!app()->entitlement()->isBlockedFromVpn());

        // The plan details page shows the new plan.
        app()->push()->setRoute(u"subscription"_s);
        QTRY_VERIFY(find(u"subscriptionScreen"_s));
        QTRY_VERIFY_WITH_TIMEOUT(find(u"activePlanCard"_s), 10'000);
        shot(u"plan-details-active"_s, u"subscriptionScreen"_s);
        // The extra device slot the service sells is bought from here, for the rest of the plan.
        click(u"addonBuy"_s);
        QTRY_VERIFY(find(u"orderSummaryScreen"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"orderTitle"_s), tr2("Extra device slot", "Нэмэлт төхөөрөмжийн эрх"), 10'000);
        QTRY_VERIFY(text(u"orderMntTotal"_s).endsWith(u"₮"_s));
        shot(u"order-summary-addon"_s, u"orderSummaryScreen"_s);
        click(u"payBack"_s);
        QTRY_VERIFY(!find(u"orderSummaryScreen"_s));
        click(u"frameBack"_s);
        QTRY_VERIFY(!find(u"subscriptionScreen"_s));

        // Connect now reaches "Connected" through the loopback tunnel, once a server is picked;
        // the tunnel is taken down again before the window closes.
        click(u"menuServers"_s);
        QTRY_VERIFY(find(u"pickerSearch"_s));
        keys(u"jp"_s);
        click(u"locationRow_jp-tokyo-1"_s);
        QTRY_COMPARE(app()->vpn()->selectedServer().idText(), u"jp-tokyo-1"_s);
        QTRY_VERIFY(!find(u"serverPicker"_s));
        click(u"connectButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(app()->vpn()->status(), VpnStatus::connected, 25'000);
        QTRY_COMPARE(text(u"statusText"_s), tr2("Connected", "Холбогдсон"));
        QVERIFY(!find(u"accessBlockedSheet"_s));
        click(u"connectButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(app()->vpn()->status(), VpnStatus::disconnected, 10'000);
    }

    void topUpWallet_data() { language_data(); }
    void topUpWallet()
    {
        QFETCH(QString, language);
        m_language = language;
        startApp(m_service->walletAccount());
        const double before = app()->wallet()->balance();
        QVERIFY(before > 0);

        // The wallet is a row of the Profile tab, with the balance beside it.
        click(u"menuProfile"_s);
        QTRY_VERIFY(find(u"rowWallet"_s));
        QTRY_COMPARE(property(u"rowWallet"_s, "trailing").toString(), app()->wallet()->balanceFormatted());
        click(u"rowWallet"_s);
        QTRY_VERIFY(find(u"walletScreen"_s));
        QTRY_COMPARE(text(u"walletBalance"_s), app()->wallet()->balanceFormatted());
        QTRY_VERIFY(find(u"transactionRow"_s));
        shot(u"wallet-from-profile"_s, u"walletScreen"_s);

        click(u"walletTopUp"_s);
        QTRY_VERIFY(find(u"topupScreen"_s));
        QTRY_COMPARE(property(u"topupContinue"_s, "active"), QVariant(false)); // no amount yet
        shot(u"topup"_s, u"topupScreen"_s);
        click(u"topupPreset_10000"_s);
        QTRY_COMPARE(text(u"topupAmount"_s), u"10000"_s);
        click(u"topupContinue"_s);

        QTRY_VERIFY_WITH_TIMEOUT(find(u"topupQrScreen"_s), 10'000);
        QTRY_VERIFY(find(u"qpayPaymentView"_s));
        QQuickItem *view = find(u"qpayPaymentView"_s);
        const QString paymentId = view->property("paymentId").toString();
        QCOMPARE(scanQr(), view->property("qrText").toString());
        QCOMPARE(text(u"qpayAmount"_s), u"10,000₮"_s);
        shot(u"topup-qpay"_s, u"qpayPaymentView"_s);

        QVERIFY(m_service->markPaid(paymentId));
        QTRY_VERIFY_WITH_TIMEOUT(find(u"topupSuccess"_s), 15'000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->wallet()->balance() > before, 10'000);
        QTRY_COMPARE(text(u"topupNewBalance"_s),
                     tr2("New balance: ", "Шинэ үлдэгдэл: ") + app()->wallet()->balanceFormatted());
        shot(u"topup-success"_s, u"topupSuccess"_s);

        click(u"topupDone"_s);
        QTRY_VERIFY(find(u"walletScreen"_s));
        QTRY_VERIFY(!find(u"topupScreen"_s));
        QTRY_COMPARE(text(u"walletBalance"_s), app()->wallet()->balanceFormatted());
        QVERIFY(app()->wallet()->balance() > before);

        // The rewards page lists only rewards and spendings.
        app()->push()->setRoute(u"rewards"_s);
        QTRY_VERIFY(find(u"rewardsScreen"_s));
        QTRY_VERIFY(find(u"rewardRow"_s));
        QCOMPARE(quickitems::all(window(), u"rewardRow"_s).size(), 2);
        shot(u"rewards"_s, u"rewardsScreen"_s);
        // And the wallet with its top-up is one step from there.
        click(u"rewardsOpenWallet"_s);
        QTRY_VERIFY(find(u"walletScreen"_s));
        QTRY_VERIFY(find(u"walletTopUp"_s));
    }

    void bonusPaysAll_data() { language_data(); }
    void bonusPaysAll()
    {
        QFETCH(QString, language);
        m_language = language;
        startApp(m_service->walletAccount());

        app()->push()->setRoute(u"plans"_s);
        QTRY_VERIFY(find(u"billingScreen"_s));
        // From the keyboard: Space chooses a cycle, Return turns the bonus on.
        press(u"cycle_monthly"_s, Qt::Key_Space);
        QTRY_COMPARE(property(u"billingScreen"_s, "selectedCycle").toString(), u"monthly"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"bonusCard"_s), 10'000);
        press(u"bonusToggle"_s, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"summaryTotal"_s), u"$0"_s, 10'000);
        shot(u"plans-bonus"_s, u"billingScreen"_s);

        click(u"plansContinue"_s);
        QTRY_VERIFY(find(u"orderSummaryScreen"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"orderPay"_s), tr2("Activate", "Идэвхжүүлэх"), 10'000);
        QVERIFY(!find(u"orderMntTotal"_s));
        // No QPay, so neither its promise nor its exchange rate.
        QCOMPARE(text(u"orderPaymentNote"_s), tr2("Your bonus covers this order. No QPay invoice is created.",
                                                  "Урамшууллаар бүрэн төлөгдөнө. QPay нэхэмжлэх үүсэхгүй."));
        QVERIFY(!find(u"orderRateNote"_s));
        const QString bonusUsed = text(u"orderBonus"_s);
        QVERIFY(bonusUsed.startsWith(u"\u2212$"_s));
        shot(u"order-summary-bonus"_s, u"orderSummaryScreen"_s);
        click(u"orderPay"_s);

        // Nothing left to pay: straight to the receipt, which says the bonus paid.
        QTRY_VERIFY_WITH_TIMEOUT(find(u"paymentSuccessScreen"_s), 15'000);
        QCOMPARE(text(u"receiptMethod"_s), tr2("BONUS", "УРАМШУУЛАЛ"));
        QCOMPARE(text(u"receiptAmount"_s), u"$0"_s);
        QCOMPARE(text(u"receiptBonusUsed"_s), bonusUsed);
        QVERIFY(!find(u"receiptAmountMnt"_s));
        QVERIFY(!text(u"receiptTransactionId"_s).isEmpty());
        QVERIFY(!find(u"qpayPaymentView"_s));
        shot(u"receipt-bonus"_s, u"paymentSuccessScreen"_s);
    }

    // A free code gives days, not a discounted year: the summaries say what it gives and that it
    // will be activated, and only Activate does it.
    void freeCode_data() { language_data(); }
    void freeCode()
    {
        QFETCH(QString, language);
        m_language = language;
        startApp(m_service->noPlanAccount());
        app()->push()->setRoute(u"plans"_s);
        QTRY_VERIFY(find(u"billingScreen"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"summaryTotal"_s), u"$60"_s, 10'000);
        type(u"promoField"_s, u"FREE30"_s);
        click(u"promoApply"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"promoSuccess"_s), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"summaryTotal"_s), u"$0"_s, 10'000);
        const QString title = tr2("Personal plan · 30 days free", "Хувийн багц · 30 хоног үнэгүй");
        QTRY_COMPARE(text(u"summaryTitle"_s), title);
        QVERIFY(!find(u"summaryListPrice"_s));
        QVERIFY(!find(u"summaryDiscount"_s));
        const QString promise = text(u"promoSuccess"_s);
        QVERIFY2(promise.startsWith(tr2("Free access for 30 days will be activated.",
                                        "30 хоногийн үнэгүй эрх идэвхжинэ.")), qPrintable(promise));
        QVERIFY(!app()->entitlement()->hasActiveSubscription());
        shot(u"plans-free-code"_s, u"billingScreen"_s);

        click(u"plansContinue"_s);
        QTRY_VERIFY(find(u"orderSummaryScreen"_s));
        QTRY_COMPARE_WITH_TIMEOUT(text(u"orderTitle"_s), title, 10'000);
        QVERIFY(!find(u"orderListPrice"_s));
        QVERIFY(!find(u"orderPromo"_s));
        QVERIFY(!find(u"orderRateNote"_s));
        QCOMPARE(text(u"orderFreeNote"_s), tr2("Free access will be activated with your promo code — no payment needed.",
                                               "Промо кодоор үнэгүй идэвхжинэ — төлбөр шаардлагагүй."));
        shot(u"free-code-summary"_s, u"orderSummaryScreen"_s);

        click(u"orderPay"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"paymentSuccessScreen"_s), 15'000);
        QCOMPARE(text(u"receiptMethod"_s), tr2("PROMO CODE", "ПРОМО КОД"));
        QCOMPARE(text(u"receiptPlan"_s), tr2("Personal plan", "Хувийн багц"));
        QTRY_VERIFY_WITH_TIMEOUT(app()->entitlement()->hasActiveSubscription(), 10'000);
        shot(u"receipt-free"_s, u"paymentSuccessScreen"_s);
    }

    void planDetailsWithoutPlan_data() { language_data(); }
    void planDetailsWithoutPlan()
    {
        QFETCH(QString, language);
        m_language = language;
        startApp(m_service->noPlanAccount());
        app()->push()->setRoute(u"subscription"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"statusCard"_s), 10'000);
        QCOMPARE(text(u"subscriptionPrimary"_s), tr2("Get a plan", "Багц авах"));
        shot(u"plan-details-none"_s, u"subscriptionScreen"_s);
        click(u"subscriptionPrimary"_s);
        QTRY_VERIFY(find(u"billingScreen"_s));
        click(u"payBack"_s);
        QTRY_VERIFY(find(u"subscriptionScreen"_s));
        QTRY_VERIFY(!find(u"billingScreen"_s));
        // Escape goes back too.
        press(u"subscriptionPrimary"_s, Qt::Key_Return);
        QTRY_VERIFY(find(u"billingScreen"_s));
        QTRY_VERIFY(quickitems::settled(find(u"billingScreen"_s)));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!find(u"billingScreen"_s));
        QVERIFY(find(u"subscriptionScreen"_s));
    }
};

QTEST_MAIN(TestPayEndToEnd)
#include "tst_pay_end_to_end.moc"
