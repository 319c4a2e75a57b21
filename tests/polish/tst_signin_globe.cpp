// The sign-in screen's globe after the service ends the session, in the real window under a real
// display (the globe draws on the OpenGL scene graph): it must show its land, not only the disc.
// What is checked is what the display shows, not a frame rendered for the check. The land went
// missing when its mesh was empty in its first frame; the mesh test pins that down directly.
#include "client_window.h"
#include "dev_service.h"
#include "scripted_tunnel_plugin.h"
#include "brand/sg_mesh.h"

#include <QDir>
#include <QQuickItem>
#include <QSGGeometryNode>
#include <QScreen>
#include <QSignalSpy>

#include <cmath>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

using namespace Qt::StringLiterals;

namespace {

// What the display shows of the window. Not QQuickWindow::grabWindow(): that renders a frame of
// its own, which would hide a scene the window's own frames leave incomplete.
QImage onScreen(QQuickWindow *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Lit land and coast pixels inside the inner part of the globe's disc that the window shows.
int landPixels(QQuickWindow *window, QQuickItem *globe)
{
    const QImage shot = onScreen(window);
    const qreal ratio = shot.width() / qreal(window->width());
    const QRectF box = ClientWindow::sceneRect(globe);
    const QPointF centre = box.center() * ratio;
    const qreal inner = (std::min(box.width(), box.height()) / 2 - 16) * 0.8 * ratio;
    int lit = 0;
    for (int y = int(centre.y() - inner); y <= int(centre.y() + inner); ++y) {
        for (int x = int(centre.x() - inner); x <= int(centre.x() + inner); ++x) {
            if (y < 0 || x < 0 || y >= shot.height() || x >= shot.width()
                || std::hypot(x - centre.x(), y - centre.y()) > inner)
                continue;
            const QRgb c = shot.pixel(x, y);
            lit += qBlue(c) > 110 && qBlue(c) > qRed(c) + 40;
        }
    }
    return lit;
}

// A layer of the globe in miniature: one mesh node whose triangles may arrive after its first
// frame, as the globe's land does while its data loads.
class LateMesh : public QQuickItem
{
public:
    std::vector<SgMesh::Vertex> vertices;

    LateMesh() { setFlag(ItemHasContents); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = old ? static_cast<QSGGeometryNode *>(old) : vertexColorNode(QSGGeometry::DrawTriangles);
        uploadVertices(node, vertices);
        return node;
    }
};

// A red square as two triangles of opaque vertex colour.
std::vector<SgMesh::Vertex> redSquare(float size)
{
    const SgMesh::Vertex a{0, 0, 255, 0, 0, 255}, b{size, 0, 255, 0, 0, 255};
    const SgMesh::Vertex c{0, size, 255, 0, 0, 255}, d{size, size, 255, 0, 0, 255};
    return {a, b, c, b, d, c};
}

} // namespace

class TestSignInGlobe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs a real display (xcb) for the OpenGL scene graph");
    }

    // A mesh that was empty in its first frame shows its triangles once they arrive, without
    // anything else in the scene changing.
    void meshDrawnWhenItsTrianglesArriveLate()
    {
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(200, 200);
        LateMesh mesh;
        mesh.setSize({200, 200});
        mesh.setParentItem(window.contentItem());
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(frames.count() > 0);

        mesh.vertices = redSquare(200);
        mesh.update();
        const auto centre = [&] {
            const QImage shot = onScreen(&window);
            return QColor(shot.pixel(shot.width() / 2, shot.height() / 2));
        };
        QTRY_COMPARE(centre(), QColor(Qt::red));
    }

    // Twice in a row: sign in, the service refuses the session, the sign-in screen's globe shows
    // its land.
    void globeDrawsLandAfterForcedSignOut()
    {
        DevService service;
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        service.exportToEnvironment();
        ClientWindow::Options options;
        options.tunnel = std::make_unique<ScriptedTunnelPlugin>();
        ClientWindow client(std::move(options));
        QVERIFY(client.window);
        const auto demo = service.demoAccount();

        for (int round = 1; round <= 2; ++round) {
            QVERIFY(service.clearFaults());
            client.app->auth()->login(demo.email, demo.password);
            QTRY_VERIFY_WITH_TIMEOUT(client.find(u"homePage"_s), 15'000);
            QTRY_COMPARE_WITH_TIMEOUT(client.app->entitlement()->status(), LoadStatus::success, 10'000);

            QVERIFY(service.addFault({.path = u"/api/v1/auth/refresh"_s, .status = 401,
                                      .body = QByteArray(R"({"message":"Session expired. Please sign in again."})")}));
            QVERIFY(service.expireAccessTokens());
            client.app->entitlement()->load();
            QTRY_VERIFY_WITH_TIMEOUT(client.find(u"forcedLogoutBanner"_s), 15'000);
            // No blinking text cursor either: its frames must not be what brings the land.
            QTRY_VERIFY(client.find(u"emailFieldInput"_s)->hasActiveFocus());
            client.window->contentItem()->forceActiveFocus();
            QQuickItem *globe = nullptr;
            QTRY_VERIFY((globe = client.find(u"authGlobe"_s)));
            QTRY_VERIFY(globe->property("loaded").toBool());
            QTRY_VERIFY2_WITH_TIMEOUT(landPixels(client.window, globe) > 400,
                                      qPrintable(u"round %1: %2"_s.arg(round).arg(landPixels(client.window, globe))),
                                      5'000);
            const QString dir = qEnvironmentVariable("TOVRA_SHOTS_DIR");
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                onScreen(client.window).save(dir + u"/signin-forced-%1.png"_s.arg(round));
            }
        }
    }
};

QTEST_MAIN(TestSignInGlobe)
#include "tst_signin_globe.moc"
