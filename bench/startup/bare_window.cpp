/*
 * Loads a bare QML window and prints to stderr the wall-clock time in milliseconds of its first
 * swapped frame, so a caller can time startup; exits with 1 when loading fails.
 */
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/BareWindow/BareWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // The single-shot connection drops itself after the first frame, so exactly one line is
    // printed.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        std::fprintf(stderr, "first-frame %lld\n", QDateTime::currentMSecsSinceEpoch());
        std::fflush(stderr);
    }, Qt::SingleShotConnection);
    return app.exec();
}
