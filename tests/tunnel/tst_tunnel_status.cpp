/*
 * Tests parseTunnelStatus on map and list payloads, and how a TunnelPlugin, driven here through
 * ScriptedTunnelPlugin, passes the results on as statusChanged. The parse table fixes the rules:
 * key spellings, trimming, case, numbers given as text, and the defaults for missing or
 * non-numeric fields. Malformed payloads must yield an error text and, through the plugin, a log
 * line and no signal. The last test shows status is delivered only after initializeVless, that a
 * repeated record is delivered once, and that a new initialize starts afresh.
 */
#include "scripted_tunnel_plugin.h"
#include "tunnel/tunnel_status.h"

#include <QSignalSpy>
#include <QTest>

class TestTunnelStatus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void malformedPayloadsAreDropped_data();
    void malformedPayloadsAreDropped();
    void pluginDeliversRepeatsOnceAndOnlyAfterInitialize();
};

using Status = TunnelStatus;
using State = TunnelState;

void TestTunnelStatus::parse_data()
{
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<TunnelStatus>("expected");

    // Builds a QVariantMap from key/value pairs so each row stays a single expression.
    const auto map = [](std::initializer_list<std::pair<QString, QVariant>> items) {
        QVariantMap result;
        for (const auto &[key, value] : items)
            result.insert(key, value);
        return QVariant(result);
    };

    // Status fields in order: state, duration, upload speed, download speed, upload total,
    // download total.
    QTest::newRow("map, camel case") << map({{"state", "CONNECTED"}, {"duration", 12}, {"uploadSpeed", 100},
                                             {"downloadSpeed", 2000}, {"upload", 5000}, {"download", 90000}})
                                     << Status{State::Connected, 12, 100, 2000, 5000, 90000};
    // "status" stands in for "state", snake_case keys are read, and missing totals read 0.
    QTest::newRow("map, snake case and status key")
        << map({{"status", "connecting"}, {"duration", 0}, {"upload_speed", 7}, {"download_speed", 8}})
        << Status{State::Connecting, 0, 7, 8, 0, 0};
    // State text is trimmed and read regardless of case; " 42 " reads 42, "1.5e3" reads 1500 and
    // "x" reads 0.
    QTest::newRow("map, decimal strings and padding")
        << map({{"state", "  Disconnecting "}, {"duration", " 42 "}, {"uploadSpeed", "1.5e3"},
                {"downloadSpeed", "300"}, {"upload", "12"}, {"download", "x"}})
        << Status{State::Disconnecting, 42, 1500, 300, 12, 0};
    // A missing state reads Disconnected, while unknown text reads Unrecognized.
    QTest::newRow("map, missing state reads disconnected")
        << map({{"duration", 3}}) << Status{State::Disconnected, 3, 0, 0, 0, 0};
    QTest::newRow("map, reconnecting")
        << map({{"state", " reconnecting"}, {"duration", 1}}) << Status{State::Reconnecting, 1, 0, 0, 0, 0};
    QTest::newRow("map, unknown state")
        << map({{"state", "RESUMING"}, {"duration", 1}}) << Status{State::Unrecognized, 1, 0, 0, 0, 0};
    // A list, a bool and a null value each read 0; true does not count as 1.
    QTest::newRow("map, non-numbers read 0")
        << map({{"state", "CONNECTED"}, {"duration", QVariantList{1}}, {"uploadSpeed", true},
                {"downloadSpeed", QVariant()}})
        << Status{State::Connected, 0, 0, 0, 0, 0};
    // List order: duration, upload speed, download speed, upload total, download total, then
    // state; 20.9 is cut to 20.
    QTest::newRow("list form") << QVariant(QVariantList{5, "10", 20.9, 30, "40", "connected"})
                               << Status{State::Connected, 5, 10, 20, 30, 40};
    QTest::newRow("list form, extra items ignored")
        << QVariant(QVariantList{1, 2, 3, 4, 5, "DISCONNECTED", "extra"})
        << Status{State::Disconnected, 1, 2, 3, 4, 5};
    // A null state in the list reads Disconnected, as a missing key does in the map.
    QTest::newRow("list form, null state") << QVariant(QVariantList{1, 2, 3, 4, 5, QVariant()})
                                           << Status{State::Disconnected, 1, 2, 3, 4, 5};
}

void TestTunnelStatus::parse()
{
    QFETCH(QVariant, payload);
    QFETCH(TunnelStatus, expected);
    const std::optional<TunnelStatus> status = parseTunnelStatus(payload);
    QVERIFY(status.has_value());
    // States are compared by name so a failure prints readable values.
    QCOMPARE(tunnelStateName(status->state), tunnelStateName(expected.state));
    QCOMPARE(status->durationSeconds, expected.durationSeconds);
    QCOMPARE(status->uploadSpeed, expected.uploadSpeed);
    QCOMPARE(status->downloadSpeed, expected.downloadSpeed);
    QCOMPARE(status->uploadTotal, expected.uploadTotal);
    QCOMPARE(status->downloadTotal, expected.downloadTotal);
}

void TestTunnelStatus::malformedPayloadsAreDropped_data()
{
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text") << QVariant(QStringLiteral("CONNECTED")) << "neither a map nor a list";
    QTest::newRow("number") << QVariant(7) << "neither a map nor a list";
    QTest::newRow("null") << QVariant() << "neither a map nor a list";
    // The error names the item count that was found.
    QTest::newRow("short list") << QVariant(QVariantList{1, 2, "CONNECTED"}) << "has 3 items, expected 6";
}

void TestTunnelStatus::malformedPayloadsAreDropped()
{
    QFETCH(QVariant, payload);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!parseTunnelStatus(payload, &error).has_value());
    QVERIFY2(error.contains(reason), qPrintable(error));

    // Through a plugin: logged, nothing delivered, and the stream keeps working afterwards.
    ScriptedTunnelPlugin plugin;
    QSignalSpy spy(&plugin, &TunnelPlugin::statusChanged);
    // The plugin must be initialized first, or nothing would be delivered whatever the payload.
    QCoro::waitFor(plugin.initializeVless({}));
    // ignoreMessage fails the test unless the debug line is logged, and keeps it out of the
    // output.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("TunnelPlugin: dropped malformed status event"));
    plugin.pushStatus(payload);
    QCOMPARE(spy.count(), 0);
    plugin.pushStatus(State::Connected, 1);
    QCOMPARE(spy.count(), 1);
}

void TestTunnelStatus::pluginDeliversRepeatsOnceAndOnlyAfterInitialize()
{
    ScriptedTunnelPlugin plugin;
    QSignalSpy spy(&plugin, &TunnelPlugin::statusChanged);

    plugin.pushStatus(State::Connected, 1); // no subscription yet
    QCOMPARE(spy.count(), 0);

    QCoro::waitFor(plugin.initializeVless({}));
    plugin.pushStatus(State::Connected, 1, 10, 20);
    // The same values in list form count as a repeat, so repeats are judged on the parsed record
    // and not on the payload's form.
    plugin.pushStatus(QVariantList{1, "10", "20", 0, 0, "CONNECTED"}); // same record in list form
    QCOMPARE(spy.count(), 1);
    plugin.pushStatus(State::Connected, 2, 10, 20);
    QCOMPARE(spy.count(), 2);
    // The second emission's first argument carries the new duration.
    QCOMPARE(spy.at(1).at(0).value<TunnelStatus>().durationSeconds, 2);

    QTest::ignoreMessage(QtDebugMsg, "TunnelPlugin: status stream error: broken pipe");
    // A stream error is only logged and delivers no status.
    plugin.pushStreamError(QStringLiteral("broken pipe"));
    QCOMPARE(spy.count(), 2);

    // A new subscription starts afresh: the same record is delivered again.
    QCoro::waitFor(plugin.initializeVless({}));
    plugin.pushStatus(State::Connected, 2, 10, 20);
    QCOMPARE(spy.count(), 3);
}

QTEST_GUILESS_MAIN(TestTunnelStatus)
#include "tst_tunnel_status.moc"
