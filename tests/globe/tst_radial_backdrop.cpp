// Renders the page backdrop through the real scene graph (OpenGL; Mesa's llvmpipe under Xvfb):
// its gradient stops land where they should, it covers its item and nothing outside it, and a
// change of colour or size is drawn.
#include "radial_backdrop.h"

#include <QQuickWindow>
#include <QTest>

namespace {
// Magenta appears in none of the stop colours, so any pixel the backdrop does not cover stands
// out.
const QColor kWindow(255, 0, 255);
// Each stop uses a single channel, so a blend between two stops shows up as a clean split between
// two channels.
const QColor kInner(200, 0, 0), kMiddle(0, 200, 0), kOuter(0, 0, 200);

// Passes only when each of the three channels lies within the tolerance, inclusive.
bool near(QRgb pixel, const QColor &expected, int tolerance)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}
} // namespace

class TestRadialBackdrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Skips the whole class unless the platform is xcb, since the scene graph cannot render
    // otherwise.
    void initTestCase();
    void init();
    void drawsItsStopsInsideItsItemOnly_data();
    void drawsItsStopsInsideItsItemOnly();
    void redrawsWhenItsColourOrSizeChanges();

private:
    // Waits 30 ms so the latest property changes have been drawn, then reads back the whole
    // window.
    QImage grab();

    QQuickWindow m_window;
    RadialBackdrop *m_backdrop = nullptr;
};

void TestRadialBackdrop::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real display (xcb) for the OpenGL scene graph");
    m_window.setColor(kWindow);
    m_window.resize(400, 300);
    m_backdrop = new RadialBackdrop(m_window.contentItem());
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

// Runs before each test function and each data row, restoring the state that
// redrawsWhenItsColourOrSizeChanges alters.
void TestRadialBackdrop::init()
{
    // The item spans (50, 40)-(350, 240); its disc (centre (150, 100) in the window's (200, 140),
    // radius 120) reaches past its top edge and its bottom edge.
    m_backdrop->setPosition({50, 40});
    m_backdrop->setSize({300, 200});
    m_backdrop->setCentre({150, 100});
    m_backdrop->setRadius(120);
    m_backdrop->setInnerColor(kInner);
    m_backdrop->setMiddleColor(kMiddle);
    // The middle stop lies at half the radius, 60 px from the centre.
    m_backdrop->setMiddlePosition(0.5);
    m_backdrop->setOuterColor(kOuter);
}

QImage TestRadialBackdrop::grab()
{
    QTest::qWait(30);
    return m_window.grabWindow().convertToFormat(QImage::Format_RGB32);
}

void TestRadialBackdrop::drawsItsStopsInsideItsItemOnly_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("centre: inner") << QPoint(200, 140) << kInner << 2;
    // 30 px from the centre is a quarter of the radius, halfway to the middle stop, so red and
    // green mix equally at 100.
    QTest::newRow("half way to the middle stop") << QPoint(230, 140) << QColor(100, 100, 0) << 4;
    // 60 px below the centre is exactly the middle stop.
    QTest::newRow("middle stop") << QPoint(200, 200) << kMiddle << 3;
    QTest::newRow("on the rim: outer") << QPoint(80, 140) << kOuter << 3;
    // Beyond the radius the outer colour is held exactly, so the tolerance is 0.
    QTest::newRow("corner beyond the radius: outer") << QPoint(345, 235) << kOuter << 0;
    // 99 px above the centre is 0.825 of the radius, 0.65 of the way from the middle stop to the
    // outer one: green 200 × 0.35 = 70 and blue 200 × 0.65 = 130.
    QTest::newRow("inside the item's top edge") << QPoint(200, 41) << QColor(0, 72, 128) << 6;
    // y = 30 is within the disc, 110 px from the centre, but above the item's top edge at 40, so
    // it must show the window colour.
    QTest::newRow("above the item, inside the disc") << QPoint(200, 30) << kWindow << 0;
    QTest::newRow("left of the item") << QPoint(20, 140) << kWindow << 0;
    QTest::newRow("below the item") << QPoint(200, 260) << kWindow << 0;
}

void TestRadialBackdrop::drawsItsStopsInsideItsItemOnly()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    QFETCH(int, tolerance);
    // Each row grabs its own frame, after init has restored the item.
    const QRgb pixel = grab().pixel(at);
    QVERIFY2(near(pixel, expected, tolerance), qPrintable(describe(pixel)));
}

void TestRadialBackdrop::redrawsWhenItsColourOrSizeChanges()
{
    QVERIFY(near(grab().pixel(200, 140), kInner, 2));
    m_backdrop->setInnerColor(Qt::white);
    const QRgb after = grab().pixel(200, 140);
    QVERIFY2(near(after, Qt::white, 4), qPrintable(describe(after)));

    // The item now spans (50, 40) to (390, 290).
    m_backdrop->setSize({340, 250});
    const QImage larger = grab();
    // That pixel lies inside the enlarged bounds and past the radius, so it must be pure outer
    // colour.
    QVERIFY2(near(larger.pixel(385, 285), kOuter, 0), qPrintable(describe(larger.pixel(385, 285))));
    // The disc is still clipped to the new bounds.
    QVERIFY(near(larger.pixel(200, 30), kWindow, 0));
}

QTEST_MAIN(TestRadialBackdrop)
#include "tst_radial_backdrop.moc"
