/*
 * Loads the RedrawWindow QML scene from resources and runs its event loop, exiting with 1 when no
 * root object loaded.
 */
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/RedrawWindow/RedrawWindow.qml")));
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
