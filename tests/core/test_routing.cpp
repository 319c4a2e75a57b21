/*
 * Checks how AuthGate turns an AuthState into a route, and when it rebuilds or runs its sign-out
 * resets. A data table maps the status, a forced sign-out reason and the onboarding flag to a
 * route. The signal tests feed a Cubit<AuthState> through emit() and count `rebuilt` signals and
 * reset calls. The last test loads the real Main.qml around a TovraVpnApp, then checks the window,
 * the App singleton, and that finishing onboarding both moves the route and persists.
 */
#include "root/auth_gate.h"
#include "root/tovra_vpn_app.h"
#include "root/window_controller.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Imports the Tovra QML plugin, so the engine in the last test can resolve Main.qml and its App
// singleton.
Q_IMPORT_QML_PLUGIN(TovraPlugin)

namespace {

// The default token lets a second call for the same user with another token act as a token
// refresh.
AuthState signedIn(QString userId, QString token = QStringLiteral("t1"))
{
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.token = token;
    state.userId = userId;
    state.onboardingSeen = true;
    return state;
}

// The flag chooses between the Onboarding and AuthScreen routes for a signed-out user.
AuthState signedOut(bool onboardingSeen = true)
{
    AuthState state;
    state.status = AuthStatus::unauthenticated;
    state.onboardingSeen = onboardingSeen;
    return state;
}

} // namespace

class TestRouting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void routeTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("forcedReason");
        QTest::addColumn<bool>("onboardingSeen");
        QTest::addColumn<AuthGate::Route>("route");
        // The statuses travel as int because the column is typed int; routeTable casts them back.
        const int unknown = int(AuthStatus::unknown), in = int(AuthStatus::authenticated),
                  out = int(AuthStatus::unauthenticated);
        QTest::newRow("restoring") << unknown << QString() << true << AuthGate::Route::Splash;
        QTest::newRow("signed in") << in << QString() << false << AuthGate::Route::Shell;
        QTest::newRow("first run") << out << QString() << false << AuthGate::Route::Onboarding;
        QTest::newRow("onboarding seen") << out << QString() << true << AuthGate::Route::AuthScreen;
        // A forced reason wins over an unseen onboarding: the route is AuthScreen, not Onboarding.
        QTest::newRow("forced sign-out skips onboarding")
            << out << QStringLiteral("Signed out") << false << AuthGate::Route::AuthScreen;
    }
    void routeTable()
    {
        QFETCH(int, status);
        QFETCH(QString, forcedReason);
        QFETCH(bool, onboardingSeen);
        QFETCH(AuthGate::Route, route);
        AuthState state;
        state.status = AuthStatus(status);
        // An empty reason leaves the field as a default AuthState has it.
        if (!forcedReason.isEmpty())
            state.forcedLogoutReason = forcedReason;
        state.onboardingSeen = onboardingSeen;
        QCOMPARE(AuthGate::routeFor(state), route);
    }

    void refreshNeitherRebuildsNorResets()
    {
        Cubit<AuthState> auth(AuthState{});
        AuthGate gate(auth);
        int resets = 0;
        gate.setSignOutResets({[&] { ++resets; }});
        QSignalSpy rebuilt(&gate, &AuthGate::rebuilt);

        auth.emit(signedIn(QStringLiteral("u1")));
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(gate.route(), AuthGate::Route::Shell);

        // Same userId with a new token, then busy and error flags: none of these moves the rebuild
        // count past 1 or calls a reset.
        auth.emit(signedIn(QStringLiteral("u1"), QStringLiteral("t2"))); // refresh
        auto busy = auth.state();
        busy.submitting = true;
        busy.error = QStringLiteral("message");
        auth.emit(busy);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(resets, 0);
    }

    void switchingAccountsResetsOnceInOrder()
    {
        Cubit<AuthState> auth(AuthState{});
        AuthGate gate(auth);
        QStringList calls;
        // The resets are registered in this order; the comparison below expects exactly this
        // order.
        gate.setSignOutResets({[&] { calls << QStringLiteral("vpn"); }, [&] { calls << QStringLiteral("wallet"); },
                               [&] { calls << QStringLiteral("devices"); }});
        QSignalSpy rebuilt(&gate, &AuthGate::rebuilt);

        auth.emit(signedIn(QStringLiteral("u1")));
        // Over the u1 → signed-out → u2 sequence, the three resets run once in total, and each of
        // the three emits rebuilds the gate (count 3).
        auth.emit(signedOut());
        auth.emit(signedIn(QStringLiteral("u2")));

        QCOMPARE(calls, QStringList({QStringLiteral("vpn"), QStringLiteral("wallet"), QStringLiteral("devices")}));
        QCOMPARE(rebuilt.count(), 3);
        QCOMPARE(gate.route(), AuthGate::Route::Shell);
    }

    void finishingOnboardingRebuildsTheGate()
    {
        Cubit<AuthState> auth(signedOut(false));
        AuthGate gate(auth);
        QCOMPARE(gate.route(), AuthGate::Route::Onboarding);
        int resets = 0;
        gate.setSignOutResets({[&] { ++resets; }});
        // Only onboardingSeen flips. The route changes but the status stays unauthenticated, so no
        // reset runs.
        auth.emit(signedOut(true));
        QCOMPARE(gate.route(), AuthGate::Route::AuthScreen);
        QCOMPARE(resets, 0); // the status did not change
    }

    void firstRunWindowShowsOnboardingThenSignIn()
    {
        QTemporaryDir dir;
        // A fresh preferences file in a new temp dir holds no onboarding_seen, so the gate should
        // reach Onboarding.
        TovraVpnApp root(dir.filePath(QStringLiteral("preferences.ini")));
        QQmlApplicationEngine engine;
        root.attachEngine(&engine);
        engine.load(QUrl(QStringLiteral("qrc:/Tovra/root/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        WindowController controller(window);
        controller.setupDesktopWindow();
        controller.show();

        // QML's "App" is this root, not a second one of its own.
        QCOMPARE(engine.singletonInstance<TovraVpnApp *>(qmlTypeId("Tovra", 1, 0, "App")), &root);
        QCOMPARE(window->title(), QStringLiteral("Tovra VPN"));
        QCOMPARE(window->size(), QSize(1280, 820));
        QCOMPARE(window->minimumSize(), QSize(1020, 680));
        // QTRY keeps processing events while it waits, because the route need not be settled right
        // after load.
        QTRY_COMPARE(root.gate()->route(), AuthGate::Route::Onboarding);

        // The route change is checked without waiting, and onboarding_seen must already be true in
        // the root's preferences.
        root.auth()->markOnboardingSeen();
        QCOMPARE(root.gate()->route(), AuthGate::Route::AuthScreen);
        QCOMPARE(root.preferences().getBool(QStringLiteral("onboarding_seen")), std::optional(true));
    }
};

QTEST_MAIN(TestRouting)
#include "test_routing.moc"
