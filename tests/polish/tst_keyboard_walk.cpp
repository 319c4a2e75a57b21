// A new user's whole road with the keyboard alone, in the real window under a real display:
// onboarding, sign-in, the server picker, a real connection through a VLESS server on loopback
// (v2ray) and back to disconnected. No mouse event reaches the window. Each step checks where the
// keyboard is and that its focus ring shows; with TOVRA_SHOTS_DIR set it saves each step.
#include "client_window.h"
#include "dev_service.h"
#include "tunnel/core_process_tunnel.h"
#include "vless_server.h"

#include <QDir>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

namespace {

// Counts what a mouse, a touch screen or a pen did to any window.
class PointerWatch : public QObject
{
public:
    int events = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (qobject_cast<QWindow *>(watched))
                ++events;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The keyboard's item: the window's active focus item, or the control that holds it.
QString focusedName(QQuickWindow *window)
{
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            return item->objectName();
    }
    return {};
}

// Whether the keyboard is on the item of that name or inside it (a list keeps it on its row).
bool focusWithin(QQuickWindow *window, const QString &name)
{
    for (QQuickItem *item = window->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == name)
            return true;
    }
    return false;
}

// The visible focus ring under an item, if any.
bool ringShown(QQuickItem *item)
{
    for (QQuickItem *ring : quickitems::all(item->window(), u"focusRing"_s)) {
        for (QQuickItem *p = ring->parentItem(); p; p = p->parentItem())
            if (p == item)
                return true;
    }
    return false;
}

} // namespace

class TestKeyboardWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<VlessServerFixture> m_vless;
    QString m_language;

    void shot(ClientWindow &client, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TOVRA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(450); // pictures only: let transitions settle
        QDir().mkpath(dir);
        client.window->grabWindow().save(dir + u"/walk-"_s + name + u'-' + m_language + u".png"_s);
    }

    // Presses Tab until `target` holds the keyboard; the names passed on the way, in order.
    static QStringList tabTo(ClientWindow &client, const QString &target, Qt::Key key = Qt::Key_Tab)
    {
        QStringList passed;
        for (int i = 0; i < 20 && !focusWithin(client.window, target); ++i) {
            client.key(key);
            passed << focusedName(client.window);
        }
        return passed;
    }

    // Waits until `name` holds the keyboard; true when it does and shows its focus ring.
    static bool holdsKeyboard(ClientWindow &client, const QString &name)
    {
        if (!QTest::qWaitFor([&] { return focusedName(client.window) == name; }, 5'000)) {
            qWarning().noquote() << "the keyboard is on" << focusedName(client.window) << "not on" << name;
            return false;
        }
        QQuickItem *item = client.find(name);
        return item && ringShown(item);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs a display (run under xvfb-run)");
        if (VlessServerFixture::v2rayProgram().isEmpty())
            QSKIP("v2ray is not installed");
        DevService seedReader;
        m_vless = std::make_unique<VlessServerFixture>(QStringList{seedReader.demoAccount().id});
        QVERIFY2(m_vless->start(), qPrintable(m_vless->errorString()));
    }

    void walk_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("mn") << u"mn"_s;
    }
    void walk()
    {
        QFETCH(QString, language);
        m_language = language;
        const QString seed = qEnvironmentVariable("TOVRA_SOURCE_DIR") + u"/tests/polish/long_catalogue_seed.json"_s;
        DevService service(DevService::Options{.extraArguments = QStringList{u"--seed"_s, seed} + m_vless->devServiceArguments()});
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        service.exportToEnvironment();
        qputenv("TOVRA_CONNECTIVITY_URL", m_vless->probeUrl().toString().toUtf8());
        QTemporaryDir coreData;
        auto tunnel = std::make_unique<CoreProcessTunnel>(
            CoreProcessTunnelLimits{.statusTick = std::chrono::milliseconds(250)}, coreData.path());
        CoreProcessTunnel *core = tunnel.get();

        PointerWatch pointer;
        qApp->installEventFilter(&pointer);
        ClientWindow::Options options;
        options.onboardingSeen = false;
        options.language = language;
        options.tunnel = std::move(tunnel);
        options.size = QSize(1020, 680);
        ClientWindow client(std::move(options));
        QVERIFY(client.window);

        // Onboarding: the keyboard starts on Continue; Return goes through the pages.
        QTRY_COMPARE(focusedName(client.window), u"onboardingContinue"_s);
        client.key(Qt::Key_Tab);
        client.key(Qt::Key_Backtab);
        QVERIFY(holdsKeyboard(client, u"onboardingContinue"_s));
        shot(client, u"onboarding-continue"_s);
        client.key(Qt::Key_Return);
        client.key(Qt::Key_Return);
        QTRY_COMPARE(client.find(u"desktopOnboarding"_s)->property("page").toInt(), 2);
        QVERIFY(holdsKeyboard(client, u"onboardingGetStarted"_s));
        client.key(Qt::Key_Tab);
        QVERIFY(holdsKeyboard(client, u"onboardingSkip"_s));
        shot(client, u"onboarding-skip"_s);
        client.key(Qt::Key_Return);

        // Sign-in: the keyboard starts in the e-mail field; Tab follows the form.
        QTRY_VERIFY(client.find(u"emailFieldInput"_s));
        QTRY_COMPARE(focusedName(client.window), u"emailFieldInput"_s);
        const auto demo = service.demoAccount();
        client.type(demo.email);
        QCOMPARE(tabTo(client, u"passwordFieldInput"_s), QStringList{u"passwordFieldInput"_s});
        client.type(demo.password);
        QCOMPARE(tabTo(client, u"signInButton"_s),
                 QStringList({u"passwordFieldEye"_s, u"linkWords"_s, u"signInButton"_s}));
        QVERIFY(holdsKeyboard(client, u"signInButton"_s));
        shot(client, u"signin-button"_s);
        client.key(Qt::Key_Backtab);
        client.key(Qt::Key_Backtab);
        QVERIFY(holdsKeyboard(client, u"passwordFieldEye"_s));
        shot(client, u"signin-eye"_s);
        client.key(Qt::Key_Tab);
        shot(client, u"signin-link"_s);
        client.key(Qt::Key_Tab);
        client.key(Qt::Key_Return);

        // The shell: the menu in reading order, then the stage.
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"homePage"_s), 15'000);
        QTRY_COMPARE_WITH_TIMEOUT(client.app->entitlement()->status(), LoadStatus::success, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(client.app->servers()->status(), LoadStatus::success, 10'000);
        QCOMPARE(tabTo(client, u"menuServers"_s), QStringList({u"menuBrand"_s, u"menuHome"_s, u"menuServers"_s}));
        QVERIFY(holdsKeyboard(client, u"menuServers"_s));
        shot(client, u"menu-servers"_s);

        // The picker: search, the sort switch, the list; the arrows move, Return chooses.
        client.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"pickerList"_s), 15'000); // its first opening builds the glass shaders
        // The search field shows the keyboard by its outline, not a ring.
        QTRY_COMPARE(focusedName(client.window), u"pickerSearch"_s);
        shot(client, u"picker-search"_s);
        // The list starts on the selected server (the first of the catalogue); Tokyo is the fifth.
        QCOMPARE(tabTo(client, u"pickerList"_s),
                 QStringList({u"sortDefault"_s, u"sortDelay"_s, u"locationRow_kr-seoul-1"_s}));
        for (int i = 0; i < 4; ++i)
            client.key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(client.window), u"locationRow_jp-tokyo-1"_s);
        QQuickItem *tokyo = client.find(u"locationRow_jp-tokyo-1"_s);
        QVERIFY(tokyo && tokyo->property("focused").toBool() && ringShown(tokyo));
        shot(client, u"picker-row"_s);
        client.key(Qt::Key_Return);
        QTRY_COMPARE(client.app->vpn()->selectedServer().idText(), u"jp-tokyo-1"_s);
        QTRY_VERIFY(client.existing(u"desktopServers"_s).isEmpty());
        QTRY_COMPARE(focusedName(client.window), u"menuServers"_s);

        // Esc closes the picker opened from the location button, and the keyboard comes back.
        QCOMPARE(tabTo(client, u"locationButton"_s),
                 QStringList({u"menuNews"_s, u"menuSettings"_s, u"menuProfile"_s, u"connectButton"_s,
                              u"locationButton"_s}));
        QVERIFY(holdsKeyboard(client, u"locationButton"_s));
        shot(client, u"home-location"_s);
        client.key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(client.find(u"pickerList"_s), 15'000);
        client.key(Qt::Key_Escape);
        QTRY_VERIFY(client.existing(u"desktopServers"_s).isEmpty());
        QVERIFY(holdsKeyboard(client, u"locationButton"_s));

        // Connect through the real tunnel, then disconnect.
        client.key(Qt::Key_Backtab);
        QVERIFY(holdsKeyboard(client, u"connectButton"_s));
        shot(client, u"home-connect"_s);
        client.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(client.app->vpn()->status(), VpnStatus::connected, 25'000);
        QVERIFY(core->corePid() > 0);
        QVERIFY(holdsKeyboard(client, u"connectButton"_s));
        shot(client, u"home-connected"_s);
        client.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(client.app->vpn()->status(), VpnStatus::disconnected, 10'000);
        QTRY_COMPARE(core->corePid(), 0);

        qApp->removeEventFilter(&pointer);
        QCOMPARE(pointer.events, 0);
    }
};

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboard_walk.moc"
