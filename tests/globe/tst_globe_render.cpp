// Renders the globe and the ring through the real scene graph (OpenGL; Mesa's llvmpipe under
// Xvfb) and checks the pictures for what the brand needs: glowing land, the halo, the route
// label over Japan when connected there, the ring. Grabs are kept in the build tree to look at.
#include "desktop_connection_ring.h"
#include "globe_math.h"
#include "tovra_globe_background.h"

#include <QDir>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

namespace {
constexpr int kSide = 650;

bool bluish(QRgb c) { return qBlue(c) > 110 && qBlue(c) > qRed(c) + 40; }
bool whiteish(QRgb c) { return qRed(c) > 170 && qGreen(c) > 170 && qBlue(c) > 170; }

int count(const QImage &image, const QRect &area, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            n += test(image.pixel(x, y));
    return n;
}
} // namespace

class TestGlobeRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void idleGlobe();
    void connectedToJapan();
    void tinyStageDrawsNothing();

private:
    QImage grab(const char *name);

    QQuickWindow m_window;
    TovraGlobeBackground *m_globe = nullptr;
    DesktopConnectionRing *m_ring = nullptr;
};

void TestGlobeRender::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real display (xcb) for the OpenGL scene graph");
    m_window.setColor(QColor(0x08, 0x0A, 0x16));
    m_window.resize(kSide + 100, kSide + 100);
    m_globe = new TovraGlobeBackground(m_window.contentItem());
    m_ring = new DesktopConnectionRing(m_window.contentItem());
    for (QQuickItem *item : {static_cast<QQuickItem *>(m_globe), static_cast<QQuickItem *>(m_ring)}) {
        item->setSize(QSizeF(kSide, kSide));
        item->setPosition(QPointF(50, 50));
    }
    // Stable pictures: no spin, moves jump to their end.
    m_globe->setReduceMotion(true);
    m_ring->setReduceMotion(true);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    QTRY_VERIFY(m_globe->loaded());
}

QImage TestGlobeRender::grab(const char *name)
{
    QTest::qWait(50);
    QImage image = m_window.grabWindow();
    const QString dir = qEnvironmentVariable("TOVRA_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/globe-shots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

void TestGlobeRender::idleGlobe()
{
    const QImage shot = grab("idle");
    const double r = tovraDesktopGlobeRadius(kSide, kSide);
    const QPoint c(50 + kSide / 2, 50 + kSide / 2);
    const QRect disc(c.x() - int(r), c.y() - int(r), int(2 * r), int(2 * r));
    // Land particles and coastlines light up thousands of pixels on the dark disc.
    const int lit = count(shot, disc, bluish);
    QVERIFY2(lit > 3000, qPrintable(QString::number(lit)));
    // The disc's centre region is the dark gradient, not the window's background.
    const QRgb centre = shot.pixel(c + QPoint(3, 3));
    QVERIFY(qBlue(centre) < 150);
    // The halo glows past the rim, fading outwards.
    const QRgb nearRim = shot.pixel(c.x() + int(r) + 6, c.y());
    const QRgb farOut = shot.pixel(c.x() + int(r) + 45, c.y());
    QVERIFY2(qBlue(nearRim) > qBlue(farOut) && qBlue(farOut) >= 0x16,
             qPrintable(QStringLiteral("%1 %2").arg(qBlue(nearRim)).arg(qBlue(farOut))));
    // No ring while idle: the top of the outline stays dim.
    QCOMPARE(count(shot, QRect(c.x() - 2, c.y() - int(r) - 4, 5, 3), whiteish), 0);
}

void TestGlobeRender::connectedToJapan()
{
    m_globe->setLabel(QStringLiteral("Tokyo, Japan"));
    m_globe->setFlagCode(QStringLiteral("jp"));
    m_globe->setConnected(true);
    m_ring->setPhase(DesktopConnectionRing::Connected);
    QTRY_COMPARE(m_globe->camera().emphasis(), 1.0);
    const QImage shot = grab("connected-jp");

    const double r = tovraDesktopGlobeRadius(kSide, kSide);
    const QPoint c(50 + kSide / 2, 50 + kSide / 2);
    // Tokyo sits 0.72 R above the centre; the label bubble 30 above it holds light text.
    const QPoint tokyo(c.x(), c.y() - int(std::lround(0.72 * r)));
    const QRect label(tokyo.x() - 60, tokyo.y() - 45, 120, 30);
    const int text = count(shot, label, whiteish);
    QVERIFY2(text > 40, qPrintable(QString::number(text)));
    // The highlighted end point: a bright dot with a blue disc around it.
    QVERIFY(count(shot, QRect(tokyo.x() - 3, tokyo.y() - 3, 7, 7), whiteish) > 0);
    QVERIFY(count(shot, QRect(tokyo.x() - 14, tokyo.y() - 14, 29, 29), bluish) > 100);
    // The closed ring at the top of the rim.
    QVERIFY(count(shot, QRect(c.x() - 2, c.y() - int(r) - 3, 5, 7), bluish) > 0);
}

void TestGlobeRender::tinyStageDrawsNothing()
{
    m_globe->setSize(QSizeF(32, 32));
    m_ring->setSize(QSizeF(32, 32));
    const QImage shot = grab("tiny");
    QCOMPARE(count(shot, QRect(0, 0, shot.width(), shot.height()), bluish), 0);
    QCOMPARE(count(shot, QRect(0, 0, shot.width(), shot.height()), whiteish), 0);
}

QTEST_MAIN(TestGlobeRender)
#include "tst_globe_render.moc"
