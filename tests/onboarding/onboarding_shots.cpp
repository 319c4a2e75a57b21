// Renders a QML scene of the onboarding area in a real window and lets the scene save pictures of
// itself, for a person to look at (not a test). Usage: onboarding_shots <scene.qml> <out-dir>
#include "root/tovra_vpn_app.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: onboarding_shots <scene.qml> <out-dir>");
        return 2;
    }
    QTemporaryDir data;
    qputenv("TOVRA_DATA_DIR", data.path().toUtf8());
    TovraVpnApp root(data.filePath(QStringLiteral("preferences.ini")));
    QQmlApplicationEngine engine;
    root.attachEngine(&engine);
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));
    engine.rootContext()->setContextProperty(QStringLiteral("shotDir"), QString::fromLocal8Bit(argv[2]));
    engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
