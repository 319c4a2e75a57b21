#include "core/tovra_vpn_app.h"
#include "core/window_controller.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TovraVPN"));
    QApplication::setOrganizationName(QStringLiteral("Tovra"));

    TovraVpnApp root;
    QQmlApplicationEngine engine;
    root.attachEngine(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/Tovra/core/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    WindowController controller(window);
    controller.setupDesktopWindow();
    controller.show();
    return app.exec();
}
