/*
 * Checks TokenProtector against a scripted tunnel plugin: protect gives a dpapi:v1: form that
 * restore turns back into the token, an older plain value passes through unchanged and an empty
 * optional stays empty, while protected forms that cannot be read make restore throw. For the
 * unreadable forms, the plugin is scripted per row to return a chosen value or a failure from
 * unprotectSecret. A last test checks that PushService's operations complete, that it initialises
 * only once, and that routeChanged fires on every setRoute, even with the same value.
 */
#include "services/session/push_service.h"
#include "services/session/token_protector.h"
#include "scripted_tunnel_plugin.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

namespace {

// Runs a restore and reports whether it threw, without QCoro::waitFor on a throwing task.
QCoro::Task<> tryRestore(TokenProtector &protector, QString stored, bool *threw, std::optional<QString> *out)
{
    // A throw from the awaited restore is caught inside the coroutine and only recorded in the
    // flag, so the test itself sees no exception.
    try {
        *out = co_await protector.restore(stored);
    } catch (const std::exception &) {
        *threw = true;
    }
}

} // namespace

class TestTokenProtector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void protectedFormRoundTrips()
    {
        ScriptedTunnelPlugin plugin;
        TokenProtector protector(plugin);
        const QString token = QStringLiteral("eyJ.токен.✓");
        const QString stored = QCoro::waitFor(protector.protect(token));
        QVERIFY(stored.startsWith(QLatin1String("dpapi:v1:")));
        QVERIFY(!stored.contains(token));
        QCOMPARE(QCoro::waitFor(protector.restore(stored)), std::optional(token));
        // A plain token of an earlier version comes back unchanged, nothing stays nothing.
        QCOMPARE(QCoro::waitFor(protector.restore(QStringLiteral("plain"))), std::optional(QStringLiteral("plain")));
        QCOMPARE(QCoro::waitFor(protector.restore(std::nullopt)), std::nullopt);
    }

    void unreadableStoredFormsAreRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("unprotected"); // what the plugin hands back; empty: refuses
        // The prefix is right but the rest is not base64.
        QTest::newRow("bad base64") << QStringLiteral("dpapi:v1:@@@") << QByteArray("x");
        QTest::newRow("plugin refuses") << QStringLiteral("dpapi:v1:") + QString::fromLatin1(QByteArray("foreign").toBase64())
                                        << QByteArray();
        // The plugin opens the data but returns bytes that are not valid UTF-8.
        QTest::newRow("not utf-8") << QStringLiteral("dpapi:v1:") + QString::fromLatin1(QByteArray("x").toBase64())
                                   << QByteArray("\xff\xfe", 2);
    }
    void unreadableStoredFormsAreRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, unprotected);
        ScriptedTunnelPlugin plugin;
        if (unprotected.isEmpty())
            plugin.scriptFailure(QStringLiteral("unprotectSecret"), QStringLiteral("refused"));
        else
            plugin.scriptValue(QStringLiteral("unprotectSecret"), unprotected);
        TokenProtector protector(plugin);
        bool threw = false;
        std::optional<QString> restored;
        // Started without waiting on it; QTRY_VERIFY runs the event loop until the coroutine
        // records the throw.
        tryRestore(protector, stored, &threw, &restored);
        QTRY_VERIFY(threw);
    }

    void pushOperationsCompleteAndInitialiseOnce()
    {
        PushService push;
        QCoro::waitFor(push.registerDevice());
        QCoro::waitFor(push.unregister());
        QCoro::waitFor(push.clearLocalToken());
        QCoro::waitFor(push.init());
        QCoro::waitFor(push.registerDevice());
        // One initialisation over the explicit init and the calls made before and after it.
        QCOMPARE(push.initialisations(), 1);

        QSignalSpy routed(&push, &PushService::routeChanged);
        push.setRoute(QStringLiteral("home"));
        push.setRoute(QStringLiteral("home"));
        QCOMPARE(routed.count(), 2); // each write is a new request
    }
};

QTEST_GUILESS_MAIN(TestTokenProtector)
#include "test_token_protector.moc"
