// The onboarding as a new user meets it: the real window, router and preferences file.
#include "root/auth_gate.h"
#include "core/preferences_store.h"
#include "root/tovra_vpn_app.h"
#include "root/window_controller.h"
#include "quick_items.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

namespace {

// One start of the client on a given data directory, signed out.
class Client
{
public:
    // The data directory is exported before defaultFilePath() is called and the app is built. The
    // test later reads preferences.ini from this same directory.
    explicit Client(const QString &dataDir)
    {
        qputenv("TOVRA_DATA_DIR", dataDir.toUtf8());
        root = std::make_unique<TovraVpnApp>(PreferencesStore::defaultFilePath());
        engine = std::make_unique<QQmlApplicationEngine>();
        root->attachEngine(engine.get());
        engine->load(QUrl(QStringLiteral("qrc:/Tovra/root/Main.qml")));
        // If Main.qml fails to load, window stays null and no controller is made, so every test
        // checks client.window before going on.
        if (engine->rootObjects().isEmpty())
            return;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        controller = std::make_unique<WindowController>(window);
        controller->setupDesktopWindow();
        controller->show();
    }
    // Teardown order: the controller goes first, because it holds the window that the engine owns;
    // then the engine, which is attached to root; then root.
    ~Client()
    {
        controller.reset();
        engine.reset();
        root.reset();
    }

    // The visible item of that name, if exactly one is shown.
    QQuickItem *shown(const char *name) const { return quickitems::single(window, QLatin1String(name)); }

    std::unique_ptr<TovraVpnApp> root;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<WindowController> controller;
    QQuickWindow *window = nullptr;
};

using quickitems::click;

// Reads the onboarding item's "page" property; pages are numbered 0 to 2.
int pageOf(QQuickItem *onboarding)
{
    return onboarding->property("page").toInt();
}

// Every illustration that exists shows one of the pages reached so far.
bool artOnlyFrom(QQuickWindow *window, const QList<int> &reached)
{
    // Returns false as soon as any illustration shows a page not in `reached`. With no
    // illustrations at all, it returns true.
    for (QQuickItem *art : quickitems::all(window, QStringLiteral("onboardingArt"), false)) {
        if (!reached.contains(art->property("page").toInt()))
            return false;
    }
    return true;
}

// The sum of one count over every illustration that exists.
int sumOverArt(QQuickWindow *window, const char *count)
{
    int total = 0;
    for (QQuickItem *art : quickitems::all(window, QStringLiteral("onboardingArt"), false)) {
        int value = 0;
        // If an illustration lacks the invokable, value stays 0 and adds nothing to the total.
        QMetaObject::invokeMethod(art, count, Q_RETURN_ARG(int, value));
        total += value;
    }
    return total;
}
int runningClocks(QQuickWindow *window) { return sumOverArt(window, "runningClocks"); }

} // namespace

class TestOnboardingFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // continues is the number of Continue presses before the final button. Skip is expected to
    // open the sign-in form, and Get started the registration form.
    void leavesForSignInOrRegistration_data()
    {
        QTest::addColumn<int>("continues");
        QTest::addColumn<QString>("finalButton");
        QTest::addColumn<bool>("expectSignIn");
        QTest::newRow("skip on the first page") << 0 << QStringLiteral("onboardingSkip") << true;
        QTest::newRow("skip on the second page") << 1 << QStringLiteral("onboardingSkip") << true;
        QTest::newRow("skip on the last page") << 2 << QStringLiteral("onboardingSkip") << true;
        QTest::newRow("get started on the last page") << 2 << QStringLiteral("onboardingGetStarted") << false;
    }
    void leavesForSignInOrRegistration()
    {
        QFETCH(int, continues);
        QFETCH(QString, finalButton);
        QFETCH(bool, expectSignIn);
        QTemporaryDir data;
        // Page 0 counts as reached from the start. Each Continue adds the next page, so during a
        // transition the illustrations may show any page seen so far.
        QList<int> reached{0};
        {
            Client client(data.path());
            QVERIFY(client.window);
            QTRY_COMPARE(client.root->gate()->route(), AuthGate::Route::Onboarding);
            QTRY_VERIFY(client.shown("desktopOnboarding"));
            QQuickItem *onboarding = client.shown("desktopOnboarding");
            QCOMPARE(pageOf(onboarding), 0);
            QSignalSpy pageChanges(onboarding, SIGNAL(pageChanged()));

            for (int i = 0; i < continues; ++i) {
                click(client.shown("onboardingContinue"));
                QCOMPARE(pageOf(onboarding), i + 1); // one page per press
                reached << i + 1;
                QTRY_VERIFY(artOnlyFrom(client.window, reached));
            }
            QCOMPARE(pageChanges.count(), continues);
            // Continue is absent on the last page, and Get started on every earlier one.
            QVERIFY(!client.shown(continues == 2 ? "onboardingContinue" : "onboardingGetStarted"));

            click(client.shown(finalButton.toLatin1().constData()));
            // Leaving the onboarding emits no further pageChanged, so no intermediate page flashes
            // by.
            QCOMPARE(pageChanges.count(), continues); // leaving never passes through other pages
            QVERIFY(artOnlyFrom(client.window, reached));

            // The route switches right away (QCOMPARE, not QTRY). The onboarding and auth items
            // only follow once the scene updates.
            QCOMPARE(client.root->gate()->route(), AuthGate::Route::AuthScreen);
            QTRY_VERIFY(!client.shown("desktopOnboarding"));
            QTRY_VERIFY(client.shown("authScreen"));
            QCOMPARE(client.shown("authScreen")->property("signIn").toBool(), expectSignIn);
        }

        // This runs after the client's scope has ended, so the file is read as a fresh store.
        // onboarding_seen must be true whichever button was used to leave.
        PreferencesStore stored(data.filePath(QStringLiteral("preferences.ini")));
        QCOMPARE(stored.getBool(QStringLiteral("onboarding_seen")), std::optional(true));

        // The next start of the signed-out client goes straight to sign-in.
        Client next(data.path());
        QVERIFY(next.window);
        QTRY_COMPARE(next.root->gate()->route(), AuthGate::Route::AuthScreen);
        QTRY_VERIFY(next.shown("authScreen"));
        QCOMPARE(next.shown("authScreen")->property("signIn").toBool(), true);
        QVERIFY(!next.shown("desktopOnboarding"));
    }

    void noWayBack()
    {
        QTemporaryDir data;
        Client client(data.path());
        QVERIFY(client.window);
        QTRY_VERIFY(client.shown("desktopOnboarding"));
        QQuickItem *onboarding = client.shown("desktopOnboarding");

        for (int page = 1; page <= 2; ++page) {
            click(client.shown("onboardingContinue"));
            QCOMPARE(pageOf(onboarding), page);
            // Nothing the user may try as "back" changes the page: keys, the mouse's back
            // button, the bars of pages already seen.
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Back, Qt::Key_PageUp})
                QTest::keyClick(client.window, key);
            // Alt+Left, the mouse back button and the first progress bar are tried on top of the
            // plain keys; after all of them the page must still be the same.
            QTest::keyClick(client.window, Qt::Key_Left, Qt::AltModifier);
            QTest::mouseClick(client.window, Qt::BackButton, Qt::NoModifier, QPoint(200, 400));
            click(client.shown("progressBar0"));
            QCOMPARE(pageOf(onboarding), page);
        }
        QCOMPARE(client.root->gate()->route(), AuthGate::Route::Onboarding);
        // Because the user never left the onboarding, the flag is still absent (nullopt) rather
        // than false.
        QCOMPARE(client.root->preferences().getBool(QStringLiteral("onboarding_seen")), std::nullopt);
    }

    // Only the illustration on show keeps its clocks running; once sign-in covers the
    // onboarding, none does.
    void onlyTheShownIllustrationAnimates()
    {
        QTemporaryDir data;
        Client client(data.path());
        QVERIFY(client.window);
        QTRY_VERIFY(client.shown("desktopOnboarding"));
        for (int page = 0; page <= 2; ++page) {
            if (page > 0)
                click(client.shown("onboardingContinue"));
            // A transition may briefly leave two illustrations, so the test waits until only one
            // exists.
            QTRY_COMPARE(quickitems::all(client.window, QStringLiteral("onboardingArt"), false).size(), 1);
            QVERIFY(sumOverArt(client.window, "loopCount") >= 1);
            // Every looping layer of the single shown illustration is running, and the page has at
            // least one.
            QTRY_COMPARE(runningClocks(client.window), sumOverArt(client.window, "loopCount"));
        }
        click(client.shown("onboardingSkip"));
        QTRY_VERIFY(client.shown("authScreen"));
        // The onboarding is still present under the auth screen, so its clocks must stop even
        // though it has not been destroyed.
        QTRY_COMPARE(runningClocks(client.window), 0);
    }
};

QTEST_MAIN(TestOnboardingFlow)
#include "test_onboarding_flow.moc"
