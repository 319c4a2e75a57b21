/*
 * Builds core stats answers by hand, in protobuf wire format inside a gRPC-style 5-byte frame, and
 * checks what CoreTrafficCounters::parseAnswer makes of them. Well-formed answers give the two
 * proxy counters; broken, compressed or incomplete ones give no value at all.
 */
#include "tunnel/core_traffic_counters.h"

#include <QTest>
#include <QtEndian>

namespace {

// Seven bits per byte, low bits first, the high bit set on every byte but the last: 300 gives 0xAC
// 0x02, and zero gives one 0 byte.
QByteArray varint(quint64 value)
{
    QByteArray out;
    do {
        quint8 byte = value & 0x7f;
        value >>= 7;
        out.append(char(value ? byte | 0x80 : byte));
    } while (value);
    return out;
}

// The tag is the field number shifted by three with wire type 2 (length-delimited), so field 1
// gives 0x0A; it fits one byte only for numbers up to 15.
QByteArray field(int number, const QByteArray &bytes)
{
    return char(number << 3 | 2) + varint(bytes.size()) + bytes;
}

// A Stat message as the core writes it: a zero value is left out.
QByteArray stat(const QByteArray &name, qint64 value)
{
    // The name is field 1 and the value is field 2 as a varint (tag 0x10); the whole Stat becomes
    // one repeated field 1 of the answer.
    QByteArray message = field(1, name);
    if (value)
        message += char(2 << 3) + varint(quint64(value));
    return field(1, message);
}

QByteArray framed(const QByteArray &message)
{
    // Byte 0 is the compression flag, left 0; bytes 1 to 4 hold the message length big-endian.
    QByteArray header(5, '\0');
    qToBigEndian(quint32(message.size()), header.data() + 1);
    return header + message;
}

const QByteArray kUp = "outbound>>>proxy>>>traffic>>>uplink";
const QByteArray kDown = "outbound>>>proxy>>>traffic>>>downlink";

} // namespace

class TestCoreTrafficCounters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAnswers_data();
    void readsAnswers();
};

void TestCoreTrafficCounters::readsAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("uploaded");
    QTest::addColumn<qint64>("downloaded");

    // The download total exceeds 32 bits, so it must be read as a 64-bit value.
    const QByteArray both = stat(kUp, 1234) + stat(kDown, 5'000'000'000);
    QTest::newRow("both counters") << framed(both) << true << qint64(1234) << qint64(5'000'000'000);
    QTest::newRow("fresh core, zero values left out") << framed(stat(kUp, 0) + stat(kDown, 0)) << true << qint64(0) << qint64(0);
    QTest::newRow("other counters around them")
        << framed(stat("outbound>>>direct>>>traffic>>>uplink", 99) + stat(kDown, 7) + stat(kUp, 3)) << true << qint64(3) << qint64(7);
    // A missing counter yields no value rather than a zero.
    QTest::newRow("a counter missing") << framed(stat(kUp, 3)) << false << qint64(0) << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << qint64(0) << qint64(0);
    // The header announces one byte more than follows.
    QTest::newRow("length beyond the data") << framed(both).chopped(1) << false << qint64(0) << qint64(0);
    QTest::newRow("compressed") << QByteArray(1, '\1') + framed(both).mid(1) << false << qint64(0) << qint64(0);
    // The value tag is followed by 0x80, whose continuation bit promises a byte that never comes.
    QTest::newRow("varint cut off") << framed(stat(kUp, 3) + field(1, field(1, kDown) + char(2 << 3) + char(0x80)))
                                    << false << qint64(0) << qint64(0);
    // The inner field claims 1000 bytes, but only the name follows.
    QTest::newRow("message longer than the answer") << framed(char(1 << 3 | 2) + varint(1000) + kUp) << false
                                                   << qint64(0) << qint64(0);
}

void TestCoreTrafficCounters::readsAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, readable);
    QFETCH(qint64, uploaded);
    QFETCH(qint64, downloaded);
    const std::optional<CoreTraffic> traffic = CoreTrafficCounters::parseAnswer(answer);
    QCOMPARE(traffic.has_value(), readable);
    if (traffic) {
        QCOMPARE(traffic->uploaded, uploaded);
        QCOMPARE(traffic->downloaded, downloaded);
    }
}

QTEST_GUILESS_MAIN(TestCoreTrafficCounters)
#include "tst_core_traffic_counters.moc"
