// The two recovery screens on a scripted session controller, in a window of the application's
// minimum size: what the code field takes, the local checks, the code window, the resend delay
// and the limit of refused codes (on a clock the test moves), and the way back to sign-in.

#include "quick_items.h"
#include "screens/reset_code_window.h"
#include "scripted_session_controller.h"

#include <QCoroQml>
#include <QDateTime>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// Links in the statically built TovraPlugin so that the harness's "import Tovra" resolves.
Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

namespace {

const QString email = u"someone@example.com"_s;
const QString newPassword = u"a-new-password"_s;

// An in-memory window of the application's minimum size, whose stack starts on a placeholder named
// signInStandIn; openForgot and openReset push a screen with no transition, so the screen is there
// at once, and leaving a screen shows as the placeholder returning.
const QByteArray harness = R"(
import QtQuick
import QtQuick.Controls
import Tovra

Window {
    width: 1020
    height: 680
    StackView {
        id: routes
        anchors.fill: parent
        initialItem: Item { objectName: "signInStandIn" }
    }
    Component { id: forgot; ForgotPasswordScreen {} }
    Component { id: reset; ResetPasswordScreen {} }
    function openForgot(properties) { routes.push(forgot, properties, StackView.Immediate) }
    function openReset(properties) { routes.push(reset, properties, StackView.Immediate) }
}
)";

} // namespace

// Each test function runs on a fresh controller, engine and window built in init(), with the
// screens given the scripted controller as their auth.
class TestRecoveryScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned here and handed to the screens only as a pointer, which is why cleanup() destroys it
    // last.
    std::unique_ptr<ScriptedSessionController> m_auth;
    // Set to wall time in init(); openReset() points the code window at it, and advance() is the
    // only thing that moves it afterward.
    qint64 m_now = 0;

    QQuickItem *find(const QString &name) const { return quickitems::find(m_window.get(), name); }
    static QString text(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    // The field's error, or empty when it shows none (its guidance line is no error).
    QString error(const QString &field) const
    {
        QQuickItem *item = find(field);
        // A field that shows no error reads as empty, even when its errorText holds guidance.
        if (!item || !item->property("hasError").toBool())
            return QString();
        return item->property("errorText").toString();
    }
    QString banner() const { return text(find(u"codeStatusText"_s)); }
    bool saveEnabled() const { return find(u"saveButton"_s)->property("active").toBool(); }
    QQuickItem *snackbar() const { return find(u"snackbar"_s); }
    // Null while the reset screen is not on the stack.
    ResetCodeWindow *resetWindow() const
    {
        QQuickItem *screen = find(u"resetPasswordScreen"_s);
        return screen ? screen->findChild<ResetCodeWindow *>() : nullptr;
    }

    // Passes the scripted controller as `auth` and merges in the extra properties, then calls the
    // named harness function with the map as one QVariant, so `function` must be "openForgot" or
    // "openReset".
    void open(const char *function, const QVariantMap &extra = {})
    {
        QVariantMap properties{{u"auth"_s, QVariant::fromValue<QObject *>(m_auth.get())}};
        properties.insert(extra);
        QMetaObject::invokeMethod(m_window.get(), function, Q_ARG(QVariant, properties));
    }

    // The reset screen for `email`, its code window started on the test's clock.
    void openReset()
    {
        open("openReset", {{u"email"_s, email}});
        QTRY_VERIFY(find(u"resetPasswordScreen"_s));
        ResetCodeWindow *window = resetWindow();
        QVERIFY(window);
        // The window is moved onto the test clock and restarted, so the code and resend times
        // count from m_now.
        window->setClock([this] { return m_now; });
        window->setTickInterval(20);
        window->start();
    }

    // The window only notices on its next 20 ms tick, so checks that follow a move use QTRY.
    void advance(qint64 milliseconds) { m_now += milliseconds; }

    void type(const QString &field, const QString &keys)
    {
        // The resulting text is left unchecked, since some tests type keys that the code field
        // drops.
        quickitems::type(find(field + u"Input"_s), keys);
    }

    void fillForm(const QString &code, const QString &password, const QString &confirmation)
    {
        type(u"codeField"_s, code);
        type(u"newPasswordField"_s, password);
        type(u"confirmPasswordField"_s, confirmation);
    }

    // Presses Save and waits for the controller's answer.
    void save()
    {
        // When the press sent nothing, because a local check failed or Save was inactive, there is
        // nothing to wait for; otherwise the wait covers the scripted answer, which arrives on a
        // later turn of the event loop.
        const int before = m_auth->callsOf(u"reset"_s);
        quickitems::click(find(u"saveButton"_s));
        if (m_auth->callsOf(u"reset"_s) > before)
            QTRY_VERIFY(!m_auth->submitting());
    }

private Q_SLOTS:
    // Registers QCoro's QML types so the QmlTask values that the controller returns can be used
    // from the screens.
    void initTestCase() { QCoro::Qml::registerTypes(); }

    void init()
    {
        m_now = QDateTime::currentMSecsSinceEpoch();
        m_auth = std::make_unique<ScriptedSessionController>();
        m_engine = std::make_unique<QQmlEngine>();
        // The harness's URL lies under qrc:/tests, and the qrc:/ import path is where its imports
        // are looked up.
        m_engine->addImportPath(u"qrc:/"_s);
        QQmlComponent component(m_engine.get());
        component.setData(harness, QUrl(u"qrc:/tests/RecoveryHarness.qml"_s));
        // create() may fail and return null, which the next line reports with the component's
        // errors.
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->show();
        // Keys and clicks reach the window only once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window goes first, then the engine, then the controller that the screens reach
        // through auth.
        m_window.reset();
        m_engine.reset();
        m_auth.reset();
    }

    void codeFieldTakesSixDigitsOnly_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("code");
        // Letters are dropped, a seventh digit is refused, and blanks and signs vanish, so " 1-2
        // 3+" leaves "123".
        QTest::newRow("letters") << u"12ab34"_s << u"1234"_s;
        QTest::newRow("seventh digit") << u"1234567"_s << u"123456"_s;
        QTest::newRow("blanks and signs") << u" 1-2 3+"_s << u"123"_s;
    }
    void codeFieldTakesSixDigitsOnly()
    {
        QFETCH(QString, keys);
        QFETCH(QString, code);
        openReset();
        // The keyboard starts there.
        QTRY_VERIFY(find(u"codeFieldInput"_s)->hasActiveFocus());
        type(u"codeField"_s, keys);
        QCOMPARE(text(find(u"codeFieldInput"_s)), code);
    }

    void localChecksSendNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("codeMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmMessage");
        // 72 characters is the upper bound that still passes and 73 the first one refused; the
        // short-code and mismatch rows use the 72-character password so that only one field shows
        // an error.
        const QString p72(72, u'x');
        const QString p73(73, u'x');
        QTest::newRow("73 characters") << u"123456"_s << p73 << p73 << QString()
                                       << u"At most 72 characters"_s << QString();
        QTest::newRow("7 characters") << u"123456"_s << u"1234567"_s << u"1234567"_s << QString()
                                      << u"At least 8 characters"_s << QString();
        QTest::newRow("short code") << u"12345"_s << p72 << p72 << u"The code must be exactly 6 digits"_s
                                    << QString() << QString();
        QTest::newRow("different confirmation") << u"123456"_s << p72 << u"something-else"_s << QString()
                                                << QString() << u"Passwords do not match"_s;
    }
    void localChecksSendNothing()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, codeMessage);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmMessage);
        openReset();
        fillForm(code, password, confirmation);
        // No request leaves, so save() returns without waiting.
        save();
        QCOMPARE(error(u"codeField"_s), codeMessage);
        QCOMPARE(error(u"newPasswordField"_s), passwordMessage);
        QCOMPARE(error(u"confirmPasswordField"_s), confirmMessage);
        // Every row fails locally, so the controller never hears of the reset.
        QCOMPARE(m_auth->callsOf(u"reset"_s), 0);
        // Typing clears them all.
        type(u"codeField"_s, u"1"_s);
        QCOMPARE(error(u"codeField"_s), QString());
        QCOMPARE(error(u"newPasswordField"_s), QString());
        QCOMPARE(error(u"confirmPasswordField"_s), QString());
    }

    // The 72-character password is the longest that goes out, with the code and the address.
    void validFormIsSent()
    {
        openReset();
        const QString p72(72, u'y');
        fillForm(u"123456"_s, p72, p72);
        save();
        QCOMPARE(m_auth->callsOf(u"reset"_s), 1);
        // The single call carries the code, the screen's address and the password, in the order of
        // requestResetPassword's parameters.
        QCOMPARE(m_auth->calls.constFirst().arguments, (QStringList{u"123456"_s, email, p72}));
    }

    // Five refused codes: Save is off and the banner says the code is gone, until a new code
    // arrives, which starts a fresh window with an empty code field.
    void fiveRefusalsNeedANewCode()
    {
        openReset();
        // Five refusals are queued; any press beyond them would get the default success.
        for (int i = 0; i < 5; ++i)
            m_auth->resetAnswers.append(ResetPasswordResult::invalidCode);
        for (int i = 0; i < 4; ++i) {
            fillForm(u"000000"_s, newPassword, newPassword);
            save();
        }
        // After four refusals the code still works: Save is on and the banner still counts down,
        // while the snackbar shows the controller's error in its error style.
        QVERIFY(saveEnabled());
        QVERIFY(banner().startsWith(u"Expires in "_s));
        QTRY_COMPARE(text(snackbar()), u"The code is invalid or has expired."_s);
        QVERIFY(snackbar()->property("isError").toBool());

        fillForm(u"000000"_s, newPassword, newPassword);
        save();
        // The fifth refusal turns Save off and shows the invalidation banner.
        QTRY_VERIFY(!saveEnabled());
        QCOMPARE(banner(), u"The code was invalidated after 5 incorrect attempts. Tap \"Resend code\" to get a new one."_s);
        // A sixth press sends nothing, so the count stays at five.
        save();
        QCOMPARE(m_auth->callsOf(u"reset"_s), 5);

        // A minute later a new code may be asked for.
        advance(60'000);
        // Until the delay has passed only the countdown shows, so the button has to appear first.
        QTRY_VERIFY(find(u"resendButton"_s));
        quickitems::click(find(u"resendButton"_s));
        QTRY_VERIFY(saveEnabled());
        QCOMPARE(m_auth->callsOf(u"forgot"_s), 1);
        QCOMPARE(m_auth->calls.constLast().arguments, QStringList{email});
        // The clock has not moved since the click, so the fresh window shows its full ten minutes;
        // the code field is emptied, the refusal count returns to zero and the resend delay starts
        // again.
        QCOMPARE(banner(), u"Expires in 10:00"_s);
        QCOMPARE(text(find(u"codeFieldInput"_s)), QString());
        QCOMPARE(resetWindow()->failedAttempts(), 0);
        QVERIFY(find(u"resendCountdown"_s));
        QTRY_COMPARE(text(snackbar()), u"If this email is registered, a 6-digit code has been sent."_s);
        QVERIFY(!snackbar()->property("isError").toBool());
    }

    void codeWindowFollowsTheClock_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<bool>("saveEnabled");
        // 1 ms in leaves 599 999 ms, and whole seconds are cut down, so 09:59 shows; 599 000 ms
        // leaves exactly 1 s; at 600 000 ms nothing remains and the code counts as expired.
        QTest::newRow("just opened") << qint64(1) << u"Expires in 09:59"_s << true;
        QTest::newRow("last second") << qint64(599'000) << u"Expires in 00:01"_s << true;
        QTest::newRow("ten minutes") << qint64(600'000)
                                     << u"The code has expired. Tap \"Resend code\" to get a new one."_s << false;
        QTest::newRow("long after") << qint64(3'600'000)
                                    << u"The code has expired. Tap \"Resend code\" to get a new one."_s << false;
    }
    // The screen follows the clock on its own: after ten minutes Save is off without any submit.
    void codeWindowFollowsTheClock()
    {
        QFETCH(qint64, elapsed);
        QFETCH(QString, banner);
        QFETCH(bool, saveEnabled);
        openReset();
        // The form is valid, so only the clock decides whether Save sends.
        fillForm(u"123456"_s, newPassword, newPassword);
        advance(elapsed);
        QTRY_COMPARE(this->banner(), banner);
        QCOMPARE(this->saveEnabled(), saveEnabled);
        save();
        // A reset request goes out only while the window is open.
        QCOMPARE(m_auth->callsOf(u"reset"_s), saveEnabled ? 1 : 0);
    }

    void resendDelay_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("countdown"); // empty: the button shows instead
        // 1 ms in leaves 59 999 ms, which shows as 59s; 59 500 ms leaves 500 ms, which shows as
        // 0s; from 60 000 ms the button replaces the countdown.
        QTest::newRow("just opened") << qint64(1) << u"Resend code (59s)"_s;
        QTest::newRow("half a second left") << qint64(59'500) << u"Resend code (0s)"_s;
        QTest::newRow("a minute") << qint64(60'000) << QString();
    }
    void resendDelay()
    {
        QFETCH(qint64, elapsed);
        QFETCH(QString, countdown);
        openReset();
        advance(elapsed);
        if (countdown.isEmpty()) {
            QTRY_VERIFY(find(u"resendButton"_s));
            QVERIFY(!find(u"resendCountdown"_s));
            quickitems::click(find(u"resendButton"_s));
            QTRY_COMPARE(m_auth->callsOf(u"forgot"_s), 1);
        } else {
            QTRY_COMPARE(text(find(u"resendCountdown"_s)), countdown);
            QVERIFY(!find(u"resendButton"_s));
            // During the delay neither a click on the countdown nor a direct call of the screen's
            // resend function sends a request.
            quickitems::click(find(u"resendCountdown"_s));
            QMetaObject::invokeMethod(find(u"resetPasswordScreen"_s), "resend");
            QCOMPARE(m_auth->callsOf(u"forgot"_s), 0);
        }
    }

    // A failure other than a refused code shows the service's message and is no attempt.
    void otherFailuresAreNoAttempt()
    {
        openReset();
        // Six failures, one more than the refusal limit, and none of them counts as an attempt.
        for (int i = 0; i < 6; ++i)
            m_auth->resetAnswers.append(ResetPasswordResult::failure);
        for (int i = 0; i < 6; ++i) {
            fillForm(u"123456"_s, newPassword, newPassword);
            save();
        }
        QCOMPARE(m_auth->callsOf(u"reset"_s), 6);
        // The refusal count stays at zero, Save stays on and the banner keeps counting down, while
        // the snackbar shows the service's message as an error.
        QCOMPARE(resetWindow()->failedAttempts(), 0);
        QVERIFY(saveEnabled());
        QVERIFY(banner().startsWith(u"Expires in "_s));
        QTRY_COMPARE(text(snackbar()), m_auth->failureMessage);
        QVERIFY(snackbar()->property("isError").toBool());
    }

    void signInFromSuccessView_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    // After the service took the password: the success view, no more ticking, and signing in
    // returns to the sign-in screen whatever the answer.
    void signInFromSuccessView()
    {
        QFETCH(bool, accepted);
        openReset();
        // The reset itself gets the default success, since no reset answers are queued; only the
        // login answer differs between the rows.
        m_auth->loginAnswers.append(accepted);
        fillForm(u"123456"_s, newPassword, newPassword);
        save();
        QTRY_VERIFY(find(u"passwordChangedView"_s));
        // The success view replaces the form, and the code window stops ticking.
        QVERIFY(!find(u"resetForm"_s));
        QVERIFY(!resetWindow()->ticking());
        QTRY_COMPARE(text(snackbar()), u"Password updated successfully."_s);

        // With hold set, the login answer waits for release(), so the busy state can be seen.
        m_auth->hold = true;
        quickitems::click(find(u"signInWithNewPassword"_s));
        // The call is recorded when the button is clicked, so it can be checked before any answer.
        QCOMPARE(m_auth->calls.constLast().arguments, (QStringList{email, newPassword}));
        // Busy while the answer is out; a second press sends nothing.
        QTRY_VERIFY(find(u"signInWithNewPassword"_s)->property("busy").toBool());
        quickitems::click(find(u"signInWithNewPassword"_s));
        // The second press sends nothing: there is still one login call.
        QCOMPARE(m_auth->callsOf(u"login"_s), 1);
        QVERIFY(find(u"resetPasswordScreen"_s));
        m_auth->release();
        // Once the answer is released, the screen leaves the stack whichever answer came, and the
        // placeholder returns.
        QTRY_VERIFY(!find(u"resetPasswordScreen"_s));
        QVERIFY(find(u"signInStandIn"_s));
    }

    void forgotScreenChecksTheAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: the request goes out
        // Blanks alone count as an empty address; a missing full stop and a missing at sign both
        // count as invalid; surrounding blanks on a valid address are removed.
        QTest::newRow("empty") << u"   "_s << u"Please enter your email"_s;
        QTest::newRow("no full stop") << u"someone@example"_s << u"Please enter a valid email"_s;
        QTest::newRow("no at sign") << u"someone.example.com"_s << u"Please enter a valid email"_s;
        QTest::newRow("valid, trimmed") << u"  someone@example.com "_s << QString();
    }
    void forgotScreenChecksTheAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        open("openForgot", {{u"initialEmail"_s, u"prefilled@example.com"_s}});
        QTRY_VERIFY(find(u"forgotPasswordScreen"_s));
        // The initialEmail property fills the field before any typing.
        QCOMPARE(text(find(u"forgotEmailFieldInput"_s)), u"prefilled@example.com"_s);
        type(u"forgotEmailField"_s, typed);
        quickitems::click(find(u"sendCodeButton"_s));
        if (!error.isEmpty()) {
            QCOMPARE(this->error(u"forgotEmailField"_s), error);
            QCOMPARE(m_auth->callsOf(u"forgot"_s), 0);
            return;
        }
        QTRY_VERIFY(find(u"resetPasswordScreen"_s));
        // The request carries the address with its blanks removed.
        QCOMPARE(m_auth->calls.constFirst().arguments, QStringList{typed.trimmed()});
        QTRY_COMPARE(text(snackbar()), u"If this email is registered, a 6-digit code has been sent."_s);
    }

    // A refused request keeps the forgot screen and shows the service's message in red.
    void forgotScreenStaysOnFailure()
    {
        // One refusal is queued, so the request fails with failureMessage.
        m_auth->forgotAnswers.append(false);
        open("openForgot", {{u"initialEmail"_s, email}});
        QTRY_VERIFY(find(u"forgotPasswordScreen"_s));
        // Enter in the field sends, like the button.
        QTRY_VERIFY(find(u"forgotEmailFieldInput"_s)->hasActiveFocus());
        // Return goes to the focused address field and sends the request.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!m_auth->submitting());
        QCOMPARE(m_auth->callsOf(u"forgot"_s), 1);
        QTRY_COMPARE(text(snackbar()), m_auth->failureMessage);
        QVERIFY(snackbar()->property("isError").toBool());
        // After the refusal the forgot screen stays, showing the message in its error style, and
        // no reset screen is pushed.
        QVERIFY(!find(u"resetPasswordScreen"_s));
    }

    void mmss_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        // Negative times show as 00:00; 598 999 ms is cut down to 598 s, which is 09:58; 3 725 000
        // ms is 62 min 5 s, which shows as 62:05 because minutes do not wrap at 60.
        QTest::newRow("negative") << qint64(-5'000) << u"00:00"_s;
        QTest::newRow("zero") << qint64(0) << u"00:00"_s;
        QTest::newRow("fraction cut down") << qint64(598'999) << u"09:58"_s;
        QTest::newRow("ten minutes") << qint64(600'000) << u"10:00"_s;
        QTest::newRow("over an hour") << qint64(3'725'000) << u"62:05"_s;
    }
    void mmss()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        // mmss is static, so it is checked without any screen.
        QCOMPARE(ResetCodeWindow::mmss(std::chrono::milliseconds(milliseconds)), text);
    }
};

// The moc include follows because the test class is declared in this .cpp file.
QTEST_MAIN(TestRecoveryScreens)
#include "tst_recovery_screens.moc"
