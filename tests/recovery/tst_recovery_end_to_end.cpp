// Password recovery end to end in the real window over HTTPS against the development service:
// "Forgot password?" on the sign-in screen, a code requested and read through the admin call
// (the service's stand-in for the e-mail), five refused codes, a new code, an expired window and
// another new code, the new password saved, and signing in with it; the old one no longer works.
// With TOVRA_SHOTS_DIR set it saves both screens in each state, in both languages.

#include "app_window.h"
#include "dev_service.h"
#include "quick_items.h"
#include "screens/reset_code_window.h"

#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links in the statically built TovraPlugin so that the window can import its QML module when it
// loads.
Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

// Drives the real application window against a development service started for each data row, and
// checks both the screens and the requests that the service counted.
class TestRecoveryEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    AppWindow m_app;
    // Set by the test for each row and cleared in cleanup, so find() always searches the window of
    // the current row.
    QQuickWindow *m_window = nullptr;
    // Milliseconds since the epoch, read by the reset screen's code window once takeOverTheClock()
    // has run; adding 60'000 or 600'000 moves the window forward without real waiting.
    qint64 m_now = 0;

    QQuickItem *find(const QString &name) const { return quickitems::find(m_window, name); }
    // A missing item gives an empty string, so comparing the text of an absent item fails the
    // check instead of dereferencing null.
    static QString text(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    QString banner() const { return text(find(u"codeStatusText"_s)); }

    // Waits for the item to appear before clicking, and reports its name if it never does.
    void click(const QString &name)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY2((item = find(name)), qPrintable(name));
        quickitems::click(item);
    }

    void type(const QString &field, const QString &keys)
    {
        // The editable part of a field is named after the field with "Input" appended.
        QQuickItem *input = find(field + u"Input"_s);
        quickitems::type(input, keys);
        // Requires the input to show exactly the typed keys, so every key given here must be one
        // the field accepts.
        QCOMPARE(text(input), keys);
    }

    // The reset screen's code window, moved onto the test's clock.
    void takeOverTheClock()
    {
        // Starts the test clock at wall time, so the already-running window keeps its place, and
        // then gives the window a clock that reads m_now; the 20 ms tick lets QTRY waits see a
        // moved clock quickly, and start() follows the clock swap so the window counts from m_now.
        ResetCodeWindow *window = find(u"resetPasswordScreen"_s)->findChild<ResetCodeWindow *>();
        QVERIFY(window);
        m_now = QDateTime::currentMSecsSinceEpoch();
        window->setClock([this] { return m_now; });
        window->setTickInterval(20);
        window->start();
    }

    void submitReset(const QString &code, const QString &password)
    {
        type(u"codeField"_s, code);
        type(u"newPasswordField"_s, password);
        type(u"confirmPasswordField"_s, password);
        // Counts POST requests to the reset path before Save and waits for exactly one more, so
        // every call confirms that one request reached the service; then waits until the
        // controller is no longer submitting before the next typing.
        const int before = resetRequests();
        click(u"saveButton"_s);
        QTRY_COMPARE_WITH_TIMEOUT(resetRequests(), before + 1, 15'000);
        QTRY_VERIFY(!m_app.root()->auth()->submitting());
    }

    // The countdown appearing shows that the resend went through; the code is then read through
    // the admin call and must differ from the last one, and the new code is written back through
    // `code`.
    void resend(const QString &email, const QString &previousCode, QString *code)
    {
        click(u"resendButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"resendCountdown"_s), 15'000);
        const std::optional<QString> fresh = m_service->resetCode(email);
        QVERIFY(fresh && *fresh != previousCode);
        *code = *fresh;
    }

    // Counts every answer status; the refusal check passes 400 to count only those.
    int resetRequests() { return m_service->requestCount(u"POST"_s, u"/api/v1/auth/reset-password"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        // The test needs a real window, so it is skipped without an X display.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display (run under xvfb-run)");
    }

    void cleanup()
    {
        // The window is closed before the service is destroyed.
        m_app.close();
        m_window = nullptr;
        m_service.reset();
    }

    void recoverAndSignIn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("invalidated");
        QTest::addColumn<QString>("expired");
        QTest::addColumn<QString>("changed");
        // Each row carries one language and the texts the screens must show in it; the flow is the
        // same for both rows.
        QTest::newRow("en") << u"en"_s << u"If this email is registered, a 6-digit code has been sent."_s
                            << u"The code was invalidated after 5 incorrect attempts. Tap \"Resend code\" to get a new one."_s
                            << u"The code has expired. Tap \"Resend code\" to get a new one."_s
                            << u"Password changed"_s;
        QTest::newRow("mn") << u"mn"_s << u"Хэрэв энэ имэйл бүртгэлтэй бол 6 оронтой код илгээгдлээ."_s
                            << u"5 удаа буруу код оруулсан тул код хүчингүй боллоо. \"Код дахин илгээх\" дарж шинэ код авна уу."_s
                            << u"Кодын хугацаа дууслаа. \"Код дахин илгээх\" дарж шинэ код авна уу."_s
                            << u"Нууц үг солигдлоо"_s;
    }
    void recoverAndSignIn()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        QFETCH(QString, invalidated);
        QFETCH(QString, expired);
        QFETCH(QString, changed);
        // A service of its own for each language: the first run changes the demo password.
        m_service = std::make_unique<DevService>();
        // Fails with the service's own error text when it did not start.
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        // Done before the window opens, on every row.
        m_service->exportToEnvironment();
        const DevService::Account demo = m_service->demoAccount();
        const QString newPassword = u"brand-new-password"_s;

        m_app.open(language, {1020, 680});
        m_window = m_app.window();
        QVERIFY(m_window);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"authScreen"_s), 15'000);

        // The sign-in screen's address goes along, trimmed.
        type(u"emailField"_s, u"  "_s + demo.email + u" "_s);
        click(u"forgotPasswordLink"_s);
        QTRY_VERIFY(find(u"forgotPasswordScreen"_s));
        // The forgot screen must get the sign-in address with its surrounding blanks removed.
        QCOMPARE(text(find(u"forgotEmailFieldInput"_s)), demo.email);
        m_app.shot(u"recovery-forgot"_s, find(u"forgotPasswordScreen"_s));
        click(u"sendCodeButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"resetPasswordScreen"_s), 15'000);
        QTRY_COMPARE(text(find(u"snackbar"_s)), notice);
        std::optional<QString> mailed = m_service->resetCode(demo.email);
        // The code read through the admin call must be six characters, and the service's log must
        // show it sent to the same address.
        QVERIFY(mailed && mailed->size() == 6);
        QString code = *mailed;
        QTRY_VERIFY(m_service->output().contains(u"mail to %1: password reset code %2"_s.arg(demo.email, code)));
        takeOverTheClock();
        m_app.shot(u"recovery-reset"_s, find(u"resetPasswordScreen"_s));

        // Five refused codes, each a 400 from the service: the screen asks for a new code.
        const QString wrong = code == u"000000"_s ? u"111111"_s : u"000000"_s;
        // Each pass waits for its own request, so exactly five reach the service, and all five
        // must be answered with 400.
        for (int i = 0; i < 5; ++i)
            submitReset(wrong, newPassword);
        QCOMPARE(m_service->requestCount(u"POST"_s, u"/api/v1/auth/reset-password"_s, 400), 5);
        QTRY_COMPARE(banner(), invalidated);
        // After the fifth refusal Save is inactive until a new code arrives.
        QVERIFY(!find(u"saveButton"_s)->property("active").toBool());
        m_app.shot(u"recovery-invalidated"_s, find(u"resetPasswordScreen"_s));

        // One minute on the test clock ends the resend delay.
        m_now += 60'000;
        resend(demo.email, code, &code);
        QTRY_VERIFY(find(u"saveButton"_s)->property("active").toBool());

        // Ten minutes without success: expired, without any submit.
        m_now += 600'000;
        // Only the clock moved, so the expired banner and the inactive Save come from the screen's
        // own ticking.
        QTRY_COMPARE(banner(), expired);
        QVERIFY(!find(u"saveButton"_s)->property("active").toBool());
        m_app.shot(u"recovery-expired"_s, find(u"resetPasswordScreen"_s));
        resend(demo.email, code, &code);

        // Only the latest code is sent, now within a fresh window.
        submitReset(code, newPassword);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"passwordChangedView"_s), 15'000);
        QCOMPARE(text(find(u"passwordChangedTitle"_s)), changed);
        m_app.shot(u"recovery-success"_s, find(u"resetPasswordScreen"_s));

        // Signing in from the success view with the new password must reach the shell as the demo
        // account.
        click(u"signInWithNewPassword"_s);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"desktopShell"_s), 15'000);
        QCOMPARE(m_app.root()->auth()->email(), demo.email);

        // The old password is refused now.
        m_app.root()->auth()->signOut();
        QTRY_VERIFY_WITH_TIMEOUT(find(u"authScreen"_s), 15'000);
        type(u"emailField"_s, demo.email);
        type(u"passwordField"_s, demo.password);
        click(u"signInButton"_s);
        // Exactly one login must be refused with 401, and the password field must show a message
        // while the shell stays absent.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount(u"POST"_s, u"/api/v1/auth/login"_s, 401), 1, 15'000);
        QTRY_VERIFY(!text(find(u"passwordFieldMessage"_s)).isEmpty());
        QVERIFY(!find(u"desktopShell"_s));
    }
};

// The moc include follows because the test class is declared in this .cpp file.
QTEST_MAIN(TestRecoveryEndToEnd)
#include "tst_recovery_end_to_end.moc"
