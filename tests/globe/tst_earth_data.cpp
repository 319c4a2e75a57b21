/*
 * Tests parseEarthData and loadEarthData on JSON objects with four required float arrays,
 * particles, coast, borders and mongolia, while any other key is read by the same rules and kept
 * in other. Table rows feed raw JSON text and expect either data or an error that contains a given
 * fragment. Further cases check the stored floats, that leftover values after the last complete
 * record are left out of counts, the error for a missing path, and the bundled file: record
 * alignment, points on the unit sphere, bright flags and where Mongolia's outline lies.
 */
#include "earth_data.h"

#include <QTest>

#include <cmath>
#include <ctime>

class TestEarthData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void keepsEveryKey();
    void partialRecordsAreIgnored();
    void missingFile();
    void bundledFile();
};

namespace {
// Builds the object with the four keys in a fixed order; extra is pasted raw after mongolia, so it
// must begin with a comma.
QByteArray withKeys(const QByteArray &particles, const QByteArray &coast = "[]", const QByteArray &borders = "[]",
                    const QByteArray &mongolia = "[]", const QByteArray &extra = {})
{
    return "{\"particles\":" + particles + ",\"coast\":" + coast + ",\"borders\":" + borders
        + ",\"mongolia\":" + mongolia + extra + "}";
}
} // namespace

void TestEarthData::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("all four keys") << withKeys("[0,0,1,1,0]", "[0,0,1,0,1,0]", "[1,0,0,0,1,0]", "[0,1,0,0,0,1]") << true << QString();
    QTest::newRow("empty arrays") << withKeys("[]") << true << QString();
    QTest::newRow("integers and exponents") << withKeys("[1,-0,2e-1,1,7]") << true << QString();
    // The key has to match after JSON unescaping, not as raw bytes.
    QTest::newRow("escaped key") << QByteArray("{\"particles\":[],\"co\\u0061st\":[],\"borders\":[],\"mongolia\":[]}") << true << QString();
    QTest::newRow("spaces and newlines") << QByteArray(" {\n \"particles\" : [ 0 , 1 ] ,\"coast\":[],\"borders\":[],\"mongolia\":[] }\n") << true << QString();
    // Any break in strict JSON grammar, including an empty input, a trailing comma, a leading plus
    // or text after the object, is reported as not JSON.
    QTest::newRow("not json") << QByteArray("{\"particles\":[1,2") << false << QStringLiteral("not JSON");
    QTest::newRow("empty file") << QByteArray() << false << QStringLiteral("not JSON");
    QTest::newRow("trailing comma") << withKeys("[0,1,]") << false << QStringLiteral("not JSON");
    QTest::newRow("leading plus") << withKeys("[+1]") << false << QStringLiteral("not JSON");
    QTest::newRow("text after the object") << (withKeys("[]") + "x") << false << QStringLiteral("not JSON");
    QTest::newRow("root is an array") << QByteArray("[[0,0,1,1,0]]") << false << QStringLiteral("not a JSON object");
    QTest::newRow("value is a number") << withKeys("[]", "5") << false << QStringLiteral("\"coast\" is not an array");
    QTest::newRow("value is an object") << withKeys("[]", "[]", "{\"a\":[1]}") << false << QStringLiteral("\"borders\" is not an array");
    QTest::newRow("value is null") << withKeys("null") << false << QStringLiteral("\"particles\" is not an array");
    // Element errors name the zero-based index and the key, so element 1 of particles is the
    // string.
    QTest::newRow("element is a string") << withKeys("[0,\"0.5\",1,1,0]") << false << QStringLiteral("element 1 of \"particles\"");
    QTest::newRow("element is null") << withKeys("[]", "[]", "[]", "[0,0,1,null,0,1]") << false << QStringLiteral("element 3 of \"mongolia\"");
    QTest::newRow("element is a bool") << withKeys("[]", "[true]") << false << QStringLiteral("element 0 of \"coast\"");
    QTest::newRow("element is an array") << withKeys("[[0,0,1],1,0]") << false << QStringLiteral("element 0 of \"particles\"");
    // 1e39 is valid JSON but exceeds the largest 32-bit float, so it is rejected as out of range
    // rather than stored as infinity.
    QTest::newRow("beyond float range") << withKeys("[1e39,0,1,1,0]") << false << QStringLiteral("out of range");
    QTest::newRow("missing mongolia") << QByteArray("{\"particles\":[],\"coast\":[],\"borders\":[]}") << false << QStringLiteral("\"mongolia\" is missing");
    QTest::newRow("missing particles") << QByteArray("{\"coast\":[],\"borders\":[],\"mongolia\":[]}") << false << QStringLiteral("\"particles\" is missing");
    // Keys the globe does not draw are read with the same rule.
    QTest::newRow("extra key malformed") << withKeys("[]", "[]", "[]", "[]", ",\"rivers\":[1,\"x\"]") << false << QStringLiteral("\"rivers\"");
}

void TestEarthData::parse()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    QFETCH(QString, errorPart);
    const EarthDataResult result = parseEarthData(json);
    // A rejected input yields no data, and an accepted one must carry an empty error.
    QCOMPARE(result.data != nullptr, accepted);
    if (accepted)
        QVERIFY(result.error.isEmpty());
    else
        QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
}

void TestEarthData::keepsEveryKey()
{
    // rivers is not one of the four drawn keys, yet its values are kept in other.
    const EarthDataResult result = parseEarthData(
        withKeys("[0.5,0.25,0.75,1,9]", "[0,0,1,0,1,0]", "[1,0,0,0,1,0,0,0,1,1,0,0]", "[0,1,0,0,0,1]", ",\"rivers\":[3.5]"));
    QVERIFY(result.data);
    const EarthData &d = *result.data;
    QCOMPARE(d.particles, (std::vector<float>{0.5f, 0.25f, 0.75f, 1.0f, 9.0f}));
    QCOMPARE(d.coast, (std::vector<float>{0, 0, 1, 0, 1, 0}));
    // Twelve border floats make two segments, so the segment count is derived from the array
    // length.
    QCOMPARE(EarthData::segmentCount(d.borders), 2);
    QCOMPARE(d.mongolia.size(), std::size_t(6));
    QCOMPARE(d.other.value(QStringLiteral("rivers")), std::vector<float>{3.5f});
    // Stored as 32-bit floats.
    QCOMPARE(parseEarthData(withKeys("[0.1,0,0,0,0]")).data->particles.front(), 0.1f);
}

void TestEarthData::partialRecordsAreIgnored()
{
    // Seven particle floats and eight coast floats each make one complete record; the values left
    // over after it are not counted.
    const EarthDataResult result = parseEarthData(withKeys("[0,0,1,1,0,0,1]", "[0,0,1,0,1,0,1,1]"));
    QVERIFY(result.data);
    QCOMPARE(result.data->particleCount(), 1);
    QCOMPARE(EarthData::segmentCount(result.data->coast), 1);
}

void TestEarthData::missingFile()
{
    // A path that cannot be opened gives no data and an error that mentions it.
    const EarthDataResult result = loadEarthData(QStringLiteral("/nonexistent/earth.json"));
    QVERIFY(!result.data);
    QVERIFY(result.error.contains(QStringLiteral("cannot open")));
}

void TestEarthData::bundledFile()
{
    // CPU time of this thread, not wall time: other work on the machine does not count.
    const auto cpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        // Seconds and nanoseconds are combined into milliseconds as a double.
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    const double start = cpuMs();
    const EarthDataResult result = loadEarthData();
    // The time is only printed, never asserted, so a slow machine cannot fail the test.
    const double spent = cpuMs() - start;
    QVERIFY2(result.data, qPrintable(result.error));
    qInfo("bundled earth.json read and decoded in %.2f ms of CPU", spent);
    const EarthData &d = *result.data;
    // The particle array must hold whole records only.
    QCOMPARE(d.particles.size() % EarthData::kParticleStride, std::size_t(0));
    QVERIFY(d.particleCount() > 5000);
    // The bundled file carries no keys beyond the four drawn ones.
    QVERIFY(d.other.isEmpty());
    int bright = 0;
    for (int i = 0; i < d.particleCount(); ++i) {
        const float *p = d.particles.data() + i * EarthData::kParticleStride;
        // The first three values of each particle are a point within 0.003 of unit length.
        QVERIFY(std::abs(std::hypot(p[0], p[1], p[2]) - 1.0) < 0.003);
        // The fourth value is a flag that is exactly 0 or 1, counted as bright when it is 1.
        QVERIFY(p[3] == 0.0f || p[3] == 1.0f);
        bright += p[3] == 1.0f;
    }
    // Land (bright) is roughly 29 % of the earth; the sea lattice is sparser.
    QVERIFY(bright > d.particleCount() / 2);
    // Each line set must have more than 50 segments, hold whole segments, and place every x, y, z
    // triple on the unit sphere.
    for (const std::vector<float> *lines : {&d.coast, &d.borders, &d.mongolia}) {
        QVERIFY(EarthData::segmentCount(*lines) > 50);
        QCOMPARE(lines->size() % EarthData::kSegmentStride, std::size_t(0));
        for (std::size_t i = 0; i < lines->size(); i += 3)
            QVERIFY(std::abs(std::hypot((*lines)[i], (*lines)[i + 1], (*lines)[i + 2]) - 1.0) < 0.003);
    }
    // Mongolia's outline lies around Ulaanbaatar (lat 41..52, lon 87..120).
    for (std::size_t i = 0; i < d.mongolia.size(); i += 3) {
        // Latitude comes from y via asin and longitude from atan2 of x over z, both converted to
        // degrees.
        const double lat = std::asin(d.mongolia[i + 1]) * 180 / M_PI;
        const double lon = std::atan2(d.mongolia[i], d.mongolia[i + 2]) * 180 / M_PI;
        QVERIFY(lat > 41 && lat < 53 && lon > 87 && lon < 120);
    }
}

QTEST_APPLESS_MAIN(TestEarthData)
#include "tst_earth_data.moc"
