// The tray's menu as it follows the connection state and the language, and the tray's close
// handling where the desktop has no system tray.

#include "api_client.h"
#include "api_service.h"
#include "cubit/vpn/vpn_cubit.h"
#include "desktop/tray/desktop_tray.h"
#include "l10n/app_localizations.h"
#include "scripted_tunnel_plugin.h"

#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the tray menu in three ways. First, for each language and connection state,
// TrayMenu::itemsFor yields six entries: a status line, a separator, the toggle, open, a separator
// and quit. The table pins their labels and whether the toggle is disabled. Second,
// TrayMenu::update reports a rebuild only when something the menu shows has changed, and a
// language switch needs forget() first. Third, on a desktop without a system tray, DesktopTray
// never becomes ready and closing the window hides it normally. The helpers build a state around
// one Seoul server and flatten items into comparable label and flag lists.
VpnServer seoul()
{
    return ServerModel{.id = u"kr-1"_s, .countryCode = u"KR"_s, .countryName = u"South Korea"_s, .location = u"Seoul"_s}
        .toVpnServer();
}

// Only the status and, when asked, the Seoul server are set; without a selection the selected
// server keeps whatever VpnState defaults to, which is what makes the toggle disabled in the
// table.
VpnState stateWith(VpnStatus status, bool selected)
{
    VpnState state;
    state.status = status;
    if (selected)
        state.selectedServer = seoul();
    return state;
}

// Separators become "--" so the expected lists show the menu's layout without depending on any
// label a separator might carry.
QStringList labels(const QList<TrayMenuItem> &items)
{
    QStringList list;
    for (const TrayMenuItem &item : items)
        list.append(item.type == u"separator" ? u"--"_s : item.label);
    return list;
}

// Paired with labels: both keep the item order, so index 2 is always the toggle in these
// comparisons.
QList<bool> disabledFlags(const QList<TrayMenuItem> &items)
{
    QList<bool> flags;
    for (const TrayMenuItem &item : items)
        flags.append(item.disabled);
    return flags;
}

} // namespace

class TestTrayMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row, so a row that switched to English does not
    // carry that language into the next one.
    void cleanup() { S::setLocale(AppLocale::mn); }

    // Each row gives a language, a status, whether a server is selected, and the expected status
    // line, toggle label, toggle-disabled flag and open and quit labels. Connecting and
    // reconnecting both offer "Disconnect". Only the connected line adds the country and location.
    // Without a server the toggle is disabled whether the status is disconnected or connecting.
    void itemsFollowStateAndLanguage_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<VpnStatus>("status");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("statusLabel");
        QTest::addColumn<QString>("toggleLabel");
        QTest::addColumn<bool>("toggleDisabled");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("quit");

        const QString openEn = u"Open Tovra VPN"_s, quitEn = u"Quit Tovra VPN"_s;
        const QString openMn = u"Tovra VPN нээх"_s, quitMn = u"Tovra VPN-ээс гарах"_s;
        QTest::newRow("en connected") << AppLocale::en << VpnStatus::connected << true
            << u"Connected · South Korea — Seoul"_s << u"Disconnect"_s << false << openEn << quitEn;
        QTest::newRow("en connecting") << AppLocale::en << VpnStatus::connecting << true
            << u"Connecting…"_s << u"Disconnect"_s << false << openEn << quitEn;
        QTest::newRow("en reconnecting") << AppLocale::en << VpnStatus::reconnecting << true
            << u"Reconnecting…"_s << u"Disconnect"_s << false << openEn << quitEn;
        QTest::newRow("mn reconnecting") << AppLocale::mn << VpnStatus::reconnecting << true
            << u"Дахин холбогдож байна…"_s << u"Холболт таслах"_s << false << openMn << quitMn;
        QTest::newRow("en disconnected with a server") << AppLocale::en << VpnStatus::disconnected << true
            << u"Disconnected"_s << u"Connect"_s << false << openEn << quitEn;
        QTest::newRow("en disconnected without a server") << AppLocale::en << VpnStatus::disconnected << false
            << u"Disconnected"_s << u"Connect"_s << true << openEn << quitEn;
        QTest::newRow("en connecting without a server") << AppLocale::en << VpnStatus::connecting << false
            << u"Connecting…"_s << u"Disconnect"_s << true << openEn << quitEn;
        QTest::newRow("mn connected") << AppLocale::mn << VpnStatus::connected << true
            << u"Холбогдсон · Өмнөд Солонгос — Сөүл"_s << u"Холболт таслах"_s << false << openMn << quitMn;
        QTest::newRow("mn connecting") << AppLocale::mn << VpnStatus::connecting << true
            << u"Холбогдож байна…"_s << u"Холболт таслах"_s << false << openMn << quitMn;
        QTest::newRow("mn disconnected without a server") << AppLocale::mn << VpnStatus::disconnected << false
            << u"Холбогдоогүй"_s << u"Холбогдох"_s << true << openMn << quitMn;
    }
    void itemsFollowStateAndLanguage()
    {
        QFETCH(AppLocale, locale);
        QFETCH(VpnStatus, status);
        QFETCH(bool, selected);
        QFETCH(QString, statusLabel);
        QFETCH(QString, toggleLabel);
        QFETCH(bool, toggleDisabled);
        QFETCH(QString, open);
        QFETCH(QString, quit);
        // The locale is set before itemsFor, because the labels are taken from the current
        // language when the items are built.
        S::setLocale(locale);
        const QList<TrayMenuItem> items = TrayMenu::itemsFor(stateWith(status, selected));
        QCOMPARE(labels(items), QStringList({statusLabel, u"--"_s, toggleLabel, open, u"--"_s, quit}));
        // The status line is always disabled and only the toggle's flag changes from row to row.
        QCOMPARE(disabledFlags(items), QList<bool>({true, false, toggleDisabled, false, false, false}));
        // The toggle is found by a key that stays "toggle" in every language, unlike its label.
        QCOMPARE(items.at(2).key, u"toggle"_s);
    }

    // update returns true only when it rebuilt, and builds() counts those rebuilds. Traced:
    // connected builds once; time and rates and a fresh Seoul record do not; disconnected builds a
    // second time; the placeholder builds a third time, because the toggle turns disabled even
    // though the status line still reads "Disconnected". That gives 3.
    void rebuildsOnlyWhenWhatItShowsChanged()
    {
        S::setLocale(AppLocale::en);
        TrayMenu menu;
        VpnState state = stateWith(VpnStatus::connected, true);
        QVERIFY(menu.update(state));
        // Time and rates alone keep the menu.
        state.connectedSeconds = 42;
        state.uploadSpeedBps = 1000;
        QVERIFY(!menu.update(state));
        // A fresh record of the same server with the same label keeps it too.
        state.selectedServer = seoul();
        QVERIFY(!menu.update(state));
        state.status = VpnStatus::disconnected;
        QVERIFY(menu.update(state));
        state.selectedServer = VpnServer::placeholder();
        QVERIFY(menu.update(state));
        QCOMPARE(menu.builds(), 3);

        // A language switch rebuilds after forget() although the state is the same.
        S::setLocale(AppLocale::mn);
        // update compares only the state, so a changed language alone is not noticed until
        // forget() drops the remembered state.
        QVERIFY(!menu.update(state));
        menu.forget();
        QVERIFY(menu.update(state));
        QCOMPARE(menu.items().at(0).label, u"Холбогдоогүй"_s);
    }

    // Only meaningful where no tray exists, so the test skips itself elsewhere.
    void withoutASystemTrayClosingTheWindowIsNotIntercepted()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a system tray");
        // The test never asks the controller to connect; the client, service and plugin are there
        // only so a VpnCubit can be built for the tray.
        ApiClient client(ApiClient::Config{QUrl(u"https://127.0.0.1:9"_s), {}});
        ApiService api(client);
        ScriptedTunnelPlugin plugin;
        VpnCubit vpn(api, plugin);
        QQuickWindow window;
        window.show();
        QVERIFY(window.isVisible());
        {
            // The tray lives in an inner block, so it is destroyed while the window and controller
            // it points to still exist.
            DesktopTray tray;
            tray.setVpn(&vpn);
            tray.setWindow(&window);
            tray.init();
            // Without a system tray, init leaves the tray not ready.
            QVERIFY(!tray.isReady());
            // close() returning true and the window going hidden show the tray did not turn the
            // close into a hide-to-tray.
            QVERIFY(window.close());
            QVERIFY(!window.isVisible());
        }
    }
};

QTEST_MAIN(TestTrayMenu)
#include "tst_tray_menu.moc"
