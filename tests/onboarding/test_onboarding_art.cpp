// The illustration layers and their clocks.
#include "art_layers.h"
#include "onboarding_art.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>

using namespace onboarding;

namespace {

// Calls the named invokable through the meta-object system. If the call cannot be made, value
// keeps -1, so a missing method shows up as -1 rather than as a plausible 0.
int invokeInt(QObject *object, const char *method)
{
    int value = -1;
    QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(int, value));
    return value;
}

} // namespace

class TestOnboardingArt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seg_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("expected");
        // Rows 1 and 2: t lies outside [a, b] (0.05 before 0.08, and 0.9 after 0.18), so the
        // result holds `from` or `to`. Row 5: halfway through [0, 1] from -92 to 92 gives 0, so
        // the curve maps 0.5 to 0.5. Row 6: t = 0.75 is halfway through [0.5, 1], so the result is
        // the midpoint of 1 and 0.4, which is 0.7.
        QTest::newRow("before the segment holds the start") << 0.05 << 0.08 << 0.46 << 1.0 << 0.05 << 1.0;
        QTest::newRow("after the segment holds the end") << 0.9 << 0.0 << 0.18 << 0.0 << 1.0 << 1.0;
        QTest::newRow("segment start") << 0.82 << 0.82 << 1.0 << 1.0 << 0.0 << 1.0;
        QTest::newRow("segment end") << 1.0 << 0.82 << 1.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("symmetric curve halfway") << 0.5 << 0.0 << 1.0 << -92.0 << 92.0 << 0.0;
        QTest::newRow("falling range halfway") << 0.75 << 0.5 << 1.0 << 1.0 << 0.4 << 0.7;
    }
    void seg()
    {
        QFETCH(double, t);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, expected);
        QVERIFY(qAbs(_seg(kSlideCurve, t, a, b, from, to) - expected) < 1e-6);
    }

    void curvesEaseAtTheEnds()
    {
        // Each curve must lie below the identity at 0.1 and above it at 0.9, and must not decrease
        // over 100 equal steps from 0.01 to 1.
        for (const Curve &curve : {kSlideCurve, kEaseInOut}) {
            QVERIFY(curve.transform(0.1) < 0.1);  // slow start
            QVERIFY(curve.transform(0.9) > 0.9);  // slow finish
            double previous = 0;
            for (int i = 1; i <= 100; ++i) {       // never goes back
                const double value = curve.transform(i / 100.0);
                QVERIFY(value >= previous);
                previous = value;
            }
        }
    }

    void brandMarkComesFromTheIcon()
    {
        // The mark is placed at (100, 70) with a width of 100. The scale is 100 / 1024 = 0.09766
        // to five places, which fits the icon's 1024 viewBox into 100 units. The element and
        // colour counts match the icon's vector source.
        const QString mark = _brandMark(100, 70, 100);
        QVERIFY(mark.startsWith(QStringLiteral(R"~(<g transform="translate(100 70) scale(0.09766)">)~")));
        QCOMPARE(mark.count(QStringLiteral("<circle")), 1);
        QVERIFY(mark.contains(QStringLiteral(R"~(r="512")~")) && mark.contains(QStringLiteral("#17181C")));
        QCOMPARE(mark.count(QStringLiteral("<path")), 3);
        QCOMPARE(mark.count(QStringLiteral("#27FFB3")), 2);
        QCOMPARE(mark.count(QStringLiteral("#0CB876")), 1);
    }

    void layersAreValidDocumentsOnTheArtboard_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("loops");
        QTest::newRow("everyday use") << 0 << 3 << 1;
        QTest::newRow("privacy") << 1 << 4 << 2;
        QTest::newRow("simple to use") << 2 << 3 << 1;
    }
    void layersAreValidDocumentsOnTheArtboard()
    {
        QFETCH(int, page);
        QFETCH(int, layers);
        QFETCH(int, loops);
        // Looping layers are those with periodMs > 0. Every layer is built at several clock values
        // in [0, 1), and each document must parse as SVG on the 300 × 240 artboard.
        const auto specs = artLayers(page);
        QCOMPARE(int(specs.size()), layers);
        QCOMPARE(int(std::count_if(specs.begin(), specs.end(), [](const ArtLayer &l) { return l.periodMs > 0; })), loops);
        for (const ArtLayer &layer : specs) {
            for (double t : {0.0, 0.3, 0.5, 0.99}) {
                const QByteArray document = layer.build(t);
                QVERIFY(document.contains(R"~(viewBox="0 0 300 240" fill="none")~"));
                QSvgRenderer renderer(document);
                QVERIFY2(renderer.isValid(), document.constData());
                QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 300, 240));
            }
        }
        // kArtPageCount is one past the last page, and asking for it yields no layers.
        QVERIFY(artLayers(kArtPageCount).empty());
    }

    void beamFadesInSlidesAndFadesOut()
    {
        const ArtLayer beam = artLayers(0)[1];
        QCOMPARE(beam.periodMs, 2800);
        // Captures the opacity and the x translation that the beam layer writes for a given clock
        // value.
        const QRegularExpression state(QStringLiteral(R"~(opacity="([-0-9.e]+)" transform="translate\(([-0-9.e]+) 0\)")~"));
        const auto at = [&](double t) {
            const auto match = state.match(QString::fromUtf8(beam.build(t)));
            // Both values are rounded to six places. Adding 0.0 turns a -0.0 result into +0.0,
            // which keeps the pair comparisons exact.
            return std::pair(std::round(match.captured(1).toDouble() * 1e6) / 1e6 + 0.0, std::round(match.captured(2).toDouble() * 1e6) / 1e6 + 0.0);
        };
        // Over one 2800 ms period the beam starts invisible at x = -92, is fully opaque at x = 0
        // halfway through, and ends invisible at x = 92. At 0.1 it is partly faded in.
        QCOMPARE(at(0), std::pair(0.0, -92.0));
        QCOMPARE(at(0.5), std::pair(1.0, 0.0));
        QCOMPARE(at(1), std::pair(0.0, 92.0));
        QVERIFY(at(0.1).first > 0 && at(0.1).first < 1);
    }

    void fitsTheArtboardWithoutClipping_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("artboard");
        // The 300:240 artboard (ratio 1.25) is scaled to fit and centred. Card: the height of 290
        // limits, giving a width of 362.5 and x = (380 - 362.5) / 2 = 8.75. Wide: 200 × 1.25 =
        // 250, so x = 75. Tall: the width of 300 limits, giving a height of 240 and y = (400 -
        // 240) / 2 = 80.
        QTest::newRow("card interior") << QSizeF(380, 290) << QRectF(8.75, 0, 362.5, 290);
        QTest::newRow("wide") << QSizeF(400, 200) << QRectF(75, 0, 250, 200);
        QTest::newRow("tall") << QSizeF(300, 400) << QRectF(0, 80, 300, 240);
    }
    void fitsTheArtboardWithoutClipping()
    {
        QFETCH(QSizeF, size);
        QFETCH(QRectF, artboard);
        OnboardingArt art;
        art.setSize(size);
        QRectF actual;
        // artboard is reached through the meta-object system, as an invokable returning QRectF.
        QMetaObject::invokeMethod(&art, "artboard", Q_RETURN_ARG(QRectF, actual));
        QCOMPARE(actual, artboard);
    }

    // Only the looping layers are rebuilt, and only while the art is shown.
    void clocksRunOnlyWhileShown()
    {
        QQuickWindow window;
        window.resize(400, 320);
        OnboardingArt art;
        art.setSize(QSizeF(380, 300));
        // Page 1 has four layers, two of them looping, as in the data above.
        art.setPage(1);
        QCOMPARE(invokeInt(&art, "runningClocks"), 0); // not in a window yet

        art.setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Once the item is in an exposed window, each looping layer has a running clock.
        QCOMPARE(invokeInt(&art, "loopCount"), 2);
        QCOMPARE(invokeInt(&art, "runningClocks"), 2);

        const auto counts = [&] {
            QVariantList list;
            QMetaObject::invokeMethod(&art, "documentCounts", Q_RETURN_ARG(QVariantList, list));
            return list;
        };
        // documentCounts gives, per layer index, how many documents have been built. The looping
        // layers 1 and 2 keep rising, while the static layers 0 and 3 stay at their single build.
        QTRY_VERIFY(counts()[1].toInt() > 3 && counts()[2].toInt() > 3);
        QCOMPARE(counts()[0].toInt(), 1); // static layers: built once
        QCOMPARE(counts()[3].toInt(), 1);

        art.setVisible(false);
        QCOMPARE(invokeInt(&art, "runningClocks"), 0);
        const QVariantList frozen = counts();
        QTest::qWait(100);
        // After the art is hidden, no layer builds a new document even after 100 ms.
        QCOMPARE(counts(), frozen);

        art.setVisible(true);
        QCOMPARE(invokeInt(&art, "runningClocks"), 2);

        // Hiding a parent also stops the clocks, even though the art item's own visible flag is
        // unchanged.
        window.contentItem()->setVisible(false); // hidden with its parent
        QCOMPARE(invokeInt(&art, "runningClocks"), 0);
        window.contentItem()->setVisible(true);
        QCOMPARE(invokeInt(&art, "runningClocks"), 2);

        // Switching to page 2, which has one looping layer, leaves exactly one clock, so page 1's
        // clocks do not linger.
        art.setPage(2); // the old page's clocks go with its layers
        QCOMPARE(invokeInt(&art, "loopCount"), 1);
        QCOMPARE(invokeInt(&art, "runningClocks"), 1);

        art.setParentItem(nullptr); // out of the window
        QCOMPARE(invokeInt(&art, "runningClocks"), 0);
    }
};

QTEST_MAIN(TestOnboardingArt)
#include "test_onboarding_art.moc"
