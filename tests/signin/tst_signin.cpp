// The real window against the development service: a signed-out user types into the sign-in
// screen and presses the button; the shell replaces the screen, or the screen shows what the
// service answered.
#include "core/preferences_store.h"
#include "root/tovra_vpn_app.h"
#include "dev_service.h"
#include "quick_items.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace std::chrono_literals;

// The development service is started once for the whole run. init() resets it and builds a fresh
// data directory, root, engine and window for each test.
class TestSignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void signInReplacesScreenWithShell();
    void wrongPasswordShowsServiceMessage();
    void localValidationSendsNothing_data();
    void localValidationSendsNothing();
    void typingClearsEveryError();
    void secondPressWhileBusySendsNothing();
    void deviceLimitOpensDialogAndRetrySendsAgain();
    void registrationSignsIn();

private:
    QQuickItem *find(const QString &name) const { return quickitems::find(m_window, name); }
    // Returns an empty string both when `<field>Message` is missing and when it is hidden, so a
    // hidden message compares equal to QString().
    QString message(const QString &field) const
    {
        QQuickItem *item = find(field + QStringLiteral("Message"));
        return item && item->isVisible() ? item->property("text").toString() : QString();
    }
    // QTest types whole strings into widgets only; a window gets one key at a time.
    void typeKeys(const QString &text)
    {
        // QChar::toLatin1 gives 0 for a character outside Latin-1; every string typed here is
        // ASCII.
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    void type(const QString &field, const QString &text);
    void click(const QString &name);
    void openRegistration();
    // Tests compare this count with exact numbers, starting from the service reset done in init().
    int loginRequests() { return m_service->requestCount("POST", "/api/v1/auth/login"); }

    // Members are destroyed in reverse order. cleanup() already drops the engine before the root.
    // m_window is owned by the engine and is never deleted here.
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<TovraVpnApp> m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

// If the service cannot start, the whole run stops with its error. Exporting its address puts it
// in the environment before any root is built in init().
void TestSignIn::initTestCase()
{
    m_service = std::make_unique<DevService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    m_service->exportToEnvironment();
}

// TOVRA_DATA_DIR points at the new temporary directory before the root is constructed. The
// preferences file is written before the root reads it.
void TestSignIn::init()
{
    QVERIFY(m_service->reset());
    m_data = std::make_unique<QTemporaryDir>();
    qputenv("TOVRA_DATA_DIR", m_data->path().toUtf8());
    const QString preferences = m_data->filePath(QStringLiteral("preferences.ini"));
    // A returning user: onboarding already seen, so the gate opens the sign-in screen.
    QVERIFY(PreferencesStore(preferences).write(QStringLiteral("onboarding_seen"), true));
    // English, so the messages the tests compare appear in English.
    QVERIFY(PreferencesStore(preferences).write(QStringLiteral("app_locale"), QStringLiteral("en")));

    m_root = std::make_unique<TovraVpnApp>(preferences);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_root->attachEngine(m_engine.get());
    m_engine->load(QUrl(QStringLiteral("qrc:/Tovra/root/Main.qml")));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    QVERIFY(m_window);
    m_window->resize(1280, 820);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(find(QStringLiteral("authScreen")));
    // Waits until the locale has actually switched, not just until the screen appeared.
    QTRY_COMPARE(m_root->locale()->languageCode(), QStringLiteral("en"));
}

// The engine, whose QML was attached to the root, goes before the root. The data directory lives
// on until the next init() replaces it.
void TestSignIn::cleanup()
{
    m_engine.reset();
    m_root.reset();
    m_window = nullptr;
}

// Focuses `<field>Input`, clears it, then types key by key. The final check means the input must
// hold exactly what was typed, spaces included.
void TestSignIn::type(const QString &field, const QString &text)
{
    QQuickItem *input = find(field + QStringLiteral("Input"));
    QVERIFY2(input, qPrintable(field));
    input->forceActiveFocus();
    QTRY_VERIFY(input->hasActiveFocus());
    input->setProperty("text", QString());
    typeKeys(text);
    QCOMPARE(input->property("text").toString(), text);
}

void TestSignIn::click(const QString &name)
{
    QQuickItem *item = find(name);
    QVERIFY2(item, qPrintable(name));
    quickitems::click(item);
}

// Only the link's own words ("Sign up"), at the end of its line, take the press.
void TestSignIn::openRegistration()
{
    // Presses 8 px in from the link's right edge at mid-height, then waits for the registration
    // form.
    QQuickItem *link = find(QStringLiteral("toRegistration"));
    QVERIFY(link);
    const QPointF end = link->mapToScene(QPointF(link->width() - 8, link->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, end.toPoint());
    QTRY_VERIFY(find(QStringLiteral("registerForm")));
}

// The input keeps the padded text (type() checks it), yet auth()->email() must equal the bare
// address. The 15 s timeouts below allow for the round trip to the service.
void TestSignIn::signInReplacesScreenWithShell()
{
    const auto demo = m_service->demoAccount();
    // The e-mail is sent trimmed.
    type(QStringLiteral("emailField"), QStringLiteral("  ") + demo.email + QStringLiteral(" "));
    type(QStringLiteral("passwordField"), demo.password);
    click(QStringLiteral("signInButton"));

    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("desktopShell")), 15000);
    QVERIFY(!find(QStringLiteral("authScreen")));
    QCOMPARE(m_root->auth()->email(), demo.email);
    QCOMPARE(loginRequests(), 1);
}

// The service's message appears under the password field only. The screen stays, and the sign-in
// must no longer be submitting.
void TestSignIn::wrongPasswordShowsServiceMessage()
{
    type(QStringLiteral("emailField"), m_service->demoAccount().email);
    type(QStringLiteral("passwordField"), QStringLiteral("not-the-password"));
    click(QStringLiteral("signInButton"));

    QTRY_COMPARE_WITH_TIMEOUT(message(QStringLiteral("passwordField")), QStringLiteral("Invalid email or password."),
                              15000);
    // Both fields show the error style; the e-mail has no text of its own.
    QVERIFY(find(QStringLiteral("emailField"))->property("hasError").toBool());
    QCOMPARE(message(QStringLiteral("emailField")), QString());
    QVERIFY(find(QStringLiteral("authScreen")));
    QVERIFY(!m_root->auth()->submitting());
}

// "user@example" fails for lack of a full stop, while "a.b@c" passes the email check. Sign-in asks
// for 6 characters, registration for 8.
void TestSignIn::localValidationSendsNothing_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("emailError");
    QTest::addColumn<QString>("passwordError");
    QTest::addColumn<QString>("confirmError");

    QTest::newRow("empty") << false << "" << "" << "" << "Please enter your email" << "Please enter your password" << "";
    QTest::newRow("at sign, no full stop") << false << "user@example" << "secret1" << ""
                                           << "Please enter a valid email" << "" << "";
    QTest::newRow("five characters") << false << "user@example.com" << "12345" << ""
                                     << "" << "At least 6 characters" << "";
    QTest::newRow("seven characters when registering") << true << "user@example.com" << "1234567" << "1234567"
                                                       << "" << "At least 8 characters" << "";
    QTest::newRow("confirmation differs") << true << "a.b@c" << "12345678" << "12345679"
                                          << "" << "" << "Passwords do not match";
}

void TestSignIn::localValidationSendsNothing()
{
    QFETCH(bool, registration);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, emailError);
    QFETCH(QString, passwordError);
    QFETCH(QString, confirmError);

    if (registration) {
        openRegistration();
        type(QStringLiteral("newEmailField"), email);
        type(QStringLiteral("newPasswordField"), password);
        type(QStringLiteral("confirmField"), confirmation);
        click(QStringLiteral("signUpButton"));
        QCOMPARE(message(QStringLiteral("newEmailField")), emailError);
        // In both registration rows the new-password field reads "At least 8 characters", even for
        // the valid "12345678", so an empty expected error stands for that text.
        QCOMPARE(message(QStringLiteral("newPasswordField")),
                 passwordError.isEmpty() ? QStringLiteral("At least 8 characters") : passwordError);
        QCOMPARE(message(QStringLiteral("confirmField")), confirmError);
    } else {
        type(QStringLiteral("emailField"), email);
        type(QStringLiteral("passwordField"), password);
        click(QStringLiteral("signInButton"));
        QCOMPARE(message(QStringLiteral("emailField")), emailError);
        QCOMPARE(message(QStringLiteral("passwordField")), passwordError);
    }
    QVERIFY(!m_root->auth()->submitting());
    // A short pause lets any request that was sent reach the service before both counts must be
    // zero.
    QTest::qWait(100);
    QCOMPARE(loginRequests(), 0);
    QCOMPARE(m_service->requestCount("POST", "/api/v1/auth/register"), 0);
}

// After the service has rejected a sign-in, a single key in the e-mail field clears the password
// message and the error style of both fields. Key_End puts the cursor at the end, so the "x" is
// appended.
void TestSignIn::typingClearsEveryError()
{
    type(QStringLiteral("emailField"), m_service->demoAccount().email);
    type(QStringLiteral("passwordField"), QStringLiteral("wrong-password"));
    click(QStringLiteral("signInButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!message(QStringLiteral("passwordField")).isEmpty(), 15000);

    QQuickItem *input = find(QStringLiteral("emailFieldInput"));
    input->forceActiveFocus();
    QTest::keyClick(m_window, Qt::Key_End);
    typeKeys(QStringLiteral("x"));
    QCOMPARE(message(QStringLiteral("passwordField")), QString());
    QVERIFY(!find(QStringLiteral("emailField"))->property("hasError").toBool());
    QVERIFY(!find(QStringLiteral("passwordField"))->property("hasError").toBool());
}

void TestSignIn::secondPressWhileBusySendsNothing()
{
    // The fault holds one login answer back for 800 ms. The second press and the Enter land while
    // the first request is still open, and only one request may reach the service.
    QVERIFY(m_service->addFault({.path = QStringLiteral("/api/v1/auth/login"), .delayMs = 800, .times = 1}));
    const auto demo = m_service->demoAccount();
    type(QStringLiteral("emailField"), demo.email);
    type(QStringLiteral("passwordField"), demo.password);
    click(QStringLiteral("signInButton"));
    QTRY_VERIFY(m_root->auth()->submitting());
    click(QStringLiteral("signInButton"));
    // Enter in the password field does nothing either.
    find(QStringLiteral("passwordFieldInput"))->forceActiveFocus();
    QTest::keyClick(m_window, Qt::Key_Return);

    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("desktopShell")), 15000);
    QCOMPARE(loginRequests(), 1);
}

// This account is refused for its device limit. The refusal opens a dialog with a retry button
// instead of a form error.
void TestSignIn::deviceLimitOpensDialogAndRetrySendsAgain()
{
    const auto full = m_service->signInLimitAccount();
    type(QStringLiteral("emailField"), full.email);
    type(QStringLiteral("passwordField"), full.password);
    click(QStringLiteral("signInButton"));

    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("deviceLimitRetry")), 15000);
    // The dialog explains it; the form shows no server error.
    QCOMPARE(message(QStringLiteral("passwordField")), QString());
    // Lets the dialog finish opening before the button is pressed.
    QTest::qWait(250); // opening transition
    click(QStringLiteral("deviceLimitRetry"));
    QTRY_COMPARE_WITH_TIMEOUT(loginRequests(), 2, 15000);
    // The service refuses again: the dialog comes back.
    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("deviceLimitRetry")), 15000);
}

// Both passwords end in a space and must match as typed. type() leaves focus in the confirmation
// field, so Return there submits the form: exactly one register request, and the new address
// becomes the signed-in e-mail.
void TestSignIn::registrationSignsIn()
{
    openRegistration();
    type(QStringLiteral("nameField"), QStringLiteral("Bat Dorj"));
    type(QStringLiteral("newEmailField"), QStringLiteral("new.user@example.mn"));
    type(QStringLiteral("newPasswordField"), QStringLiteral("a long password "));
    type(QStringLiteral("confirmField"), QStringLiteral("a long password "));
    QTest::keyClick(m_window, Qt::Key_Return);

    QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("desktopShell")), 15000);
    QCOMPARE(m_service->requestCount("POST", "/api/v1/auth/register"), 1);
    QCOMPARE(m_root->auth()->email(), QStringLiteral("new.user@example.mn"));
}

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
