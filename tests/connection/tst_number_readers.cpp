// Numbers from outside that do not fit an integer: every reader that turns one into an integer
// holds it within range (a cast out of range is undefined and read as the most negative value).

#include "entitlement_model.h"
#include "tunnel/tunnel_status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();

// The value as it arrives in a JSON body (the tunnel's events come as the same variants).
QVariant fromJson(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().first().toVariant();
}

// The same value as the entitlement's reader gets it (a JSON double may hold what no JSON text can).
QJsonValue jsonOf(const QVariant &value)
{
    return value.typeId() == QMetaType::Double ? QJsonValue(value.toDouble()) : QJsonValue::fromVariant(value);
}

} // namespace

class TestNumberReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outOfRange_data();
    void outOfRange();
};

void TestNumberReaders::outOfRange_data()
{
    // One value, read as a tunnel status event's duration (truncated, qint64) and as the
    // entitlement's device limit (rounded, int).
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<int>("deviceLimit");

    QTest::newRow("text 1e300") << fromJson(R"("1e300")") << kMax64 << INT_MAX;
    QTest::newRow("number 1e300") << fromJson("1e300") << kMax64 << INT_MAX;
    QTest::newRow("number -1e300") << fromJson("-1e300") << kMin64 << INT_MIN;
    QTest::newRow("number 1e30") << fromJson("1e30") << kMax64 << INT_MAX;
    QTest::newRow("text beyond double") << fromJson(R"("1e400")") << kMax64 << INT_MAX;
    QTest::newRow("text 2^63") << fromJson(R"("9223372036854775808")") << kMax64 << INT_MAX;
    QTest::newRow("number 2^63") << fromJson("9223372036854775808") << kMax64 << INT_MAX;
    QTest::newRow("text below -2^63") << fromJson(R"("-9223372036854775809")") << kMin64 << INT_MIN;
    QTest::newRow("largest unsigned") << QVariant(std::numeric_limits<quint64>::max()) << kMax64 << INT_MAX;
    QTest::newRow("infinite double") << QVariant(std::numeric_limits<double>::infinity()) << kMax64 << INT_MAX;
    QTest::newRow("NaN double") << QVariant(std::nan("")) << qint64(0) << 0;
    QTest::newRow("text inf") << fromJson(R"("inf")") << qint64(0) << 0;
    QTest::newRow("text nan") << fromJson(R"("nan")") << qint64(0) << 0;
    QTest::newRow("text -infinity") << fromJson(R"("-infinity")") << qint64(0) << 0;
    // In range, as before.
    QTest::newRow("exact large integer text") << fromJson(R"("9007199254740993")") << qint64(9007199254740993) << INT_MAX;
    QTest::newRow("int max") << fromJson("2147483647") << qint64(INT_MAX) << INT_MAX;
    QTest::newRow("fraction") << fromJson("2.5") << qint64(2) << 3;
    QTest::newRow("padded text") << fromJson(R"(" 42 ")") << qint64(42) << 42;
}

void TestNumberReaders::outOfRange()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, duration);
    QFETCH(int, deviceLimit);

    const std::optional<TunnelStatus> status =
        parseTunnelStatus(QVariantMap{{QStringLiteral("state"), QStringLiteral("CONNECTED")},
                                      {QStringLiteral("duration"), value},
                                      {QStringLiteral("uploadSpeed"), value}});
    QVERIFY(status);
    QCOMPARE(status->durationSeconds, duration);
    QCOMPARE(status->uploadSpeed, duration);
    // The list form reads its numbers the same way.
    const std::optional<TunnelStatus> listed =
        parseTunnelStatus(QVariantList{value, 0, 0, 0, 0, QStringLiteral("CONNECTED")});
    QVERIFY(listed);
    QCOMPARE(listed->durationSeconds, duration);

    const EntitlementModel entitlement = EntitlementModel::fromJson(
        QJsonObject{{QStringLiteral("vpn_device_limit"), jsonOf(value)},
                    {QStringLiteral("remaining_days"), jsonOf(value)}});
    QCOMPARE(entitlement.vpnDeviceLimit, deviceLimit);
    QCOMPARE(entitlement.remainingDays, deviceLimit);
}

QTEST_GUILESS_MAIN(TestNumberReaders)
#include "tst_number_readers.moc"
