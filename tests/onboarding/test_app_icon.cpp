// The application icon: the brand mark's vector source and the raster forms derived from it.
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The icon directory is built from TOVRA_SOURCE_DIR; with the variable unset the path falls back
// to "/assets/icon/", so every file read below would look there.
QString iconDir()
{
    return qEnvironmentVariable("TOVRA_SOURCE_DIR") + QStringLiteral("/assets/icon/");
}

// Renders the vector source over the whole square image, so the result can be compared pixel by
// pixel with a stored raster frame of the same size.
QImage renderSource(int size)
{
    QSvgRenderer renderer(iconDir() + QStringLiteral("tovra-app-icon.svg"));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first; checkFrame's transparent-corner
    // checks rely on this when it compares against the render.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Share of pixels that clearly differ: the two renderers only disagree on antialiased edges.
double difference(const QImage &a, const QImage &b)
{
    // Both images are converted to non-premultiplied ARGB32 so that a frame read from a file and a
    // fresh render compare channel against channel on the same scale.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // The largest of the four channel gaps decides. A pixel counts only above 96 of 255,
            // so small antialiasing shifts along edges are ignored.
            const int channel = std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                          qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
            differing += channel > 96;
        }
    }
    // Example: a 256 px frame has 65536 pixels, and checkFrame's limit of 0.005 lets at most 327
    // of them differ.
    return double(differing) / (x.width() * x.height());
}

// The frame is the mark at that size: transparent corners, the disc in the middle, and close to
// what the current vector source gives.
void checkFrame(const QImage &frame, int size)
{
    QCOMPARE(frame.size(), QSize(size, size));
    // Only three pixels are sampled: both corners must be fully transparent and the centre fully
    // opaque.
    QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(frame.pixel(size - 1, size - 1)), 0);
    QCOMPARE(qAlpha(frame.pixel(size / 2, size / 2)), 255);
    QVERIFY2(difference(frame, renderSource(size)) < 0.005, qPrintable(QStringLiteral("%1 px frame differs from the SVG; run scripts/gen-icons.sh").arg(size)));
}

// Reads every frame of the .ico in file order and checks each one against the source at its own
// width. The widths are returned so the caller can compare the list, order included. A failed
// check inside checkFrame returns only from that helper, but QTest still records the failure.
QList<int> frameSizes(const QString &ico)
{
    QImageReader reader(ico, "ico");
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // jumpToImage selects the frame that the next read() decodes.
        reader.jumpToImage(i);
        const QImage frame = reader.read();
        sizes << frame.width();
        checkFrame(frame, frame.width());
    }
    return sizes;
}

} // namespace

class TestAppIcon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The first readNextStartElement enters the svg root, and the continue without a skip descends
    // into it. Each child is then skipped whole, so only direct children of the root are counted,
    // and anything nested inside a group is never seen.
    void sourceIsTheMarkOnTheDisc()
    {
        QFile file(iconDir() + QStringLiteral("tovra-app-icon.svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList circles, pathFills;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("svg")) {
                QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 1024 1024"));
                continue;
            }
            const auto attributes = xml.attributes();
            // Circle fills are kept exactly as written, while path fills are upper-cased, so only
            // the path colours are compared without regard to letter case.
            if (xml.name() == QLatin1String("circle"))
                circles << attributes.value(QLatin1String("r")).toString() + QLatin1Char(' ') + attributes.value(QLatin1String("fill")).toString();
            else if (xml.name() == QLatin1String("path"))
                pathFills << attributes.value(QLatin1String("fill")).toString().toUpper();
            xml.skipCurrentElement();
        }
        QVERIFY(!xml.hasError());
        // A single disc of radius 512, which is half of the 1024 viewBox, so it fills the whole
        // square.
        QCOMPARE(circles, QStringList{QStringLiteral("512 #17181C")});
        // Sorting makes the comparison ignore the order in which the paths appear in the file.
        pathFills.sort();
        QCOMPARE(pathFills, QStringList({QStringLiteral("#0CB876"), QStringLiteral("#27FFB3"), QStringLiteral("#27FFB3")}));
    }

    void windowIcons_data()
    {
        QTest::addColumn<int>("size");
        // Each size expects a file png/tovra-app-icon-<size>.png of exactly that many pixels
        // square.
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
            QTest::addRow("%d px", size) << size;
    }
    void windowIcons()
    {
        QFETCH(int, size);
        const QImage image(iconDir() + QStringLiteral("png/tovra-app-icon-%1.png").arg(size));
        QVERIFY(!image.isNull());
        checkFrame(image, size);
    }

    void iconFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("sizes");
        // The sizes are listed in ascending order because frameSizes returns them in the order the
        // frames appear in the file.
        QTest::newRow("tray") << QStringLiteral("tray_icon.ico") << QList<int>{16, 20, 24, 32, 40, 48, 64};
        QTest::newRow("executable") << QStringLiteral("tovra.ico") << QList<int>{16, 20, 24, 32, 40, 48, 64, 128, 256};
    }
    void iconFiles()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, sizes);
        QCOMPARE(frameSizes(iconDir() + file), sizes);
    }
};

QTEST_MAIN(TestAppIcon)
#include "test_app_icon.moc"
