// Shows one QML page of the client in a window of the given size, with the application root in
// place (App, its containers, the theme), for looking at pages under a real display:
//   kit_preview <page.qml | qrc:/...> [width height] [mn|en] [screenshot.png]
// With a screenshot path it grabs the window once the page has settled and quits.
#include "root/tovra_vpn_app.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        qWarning("usage: kit_preview <page.qml|qrc:/...> [width height] [mn|en] [screenshot.png]");
        return 2;
    }
    const QString page = args.at(1);
    const int width = args.size() > 3 ? args.at(2).toInt() : 1280;
    const int height = args.size() > 3 ? args.at(3).toInt() : 820;
    const QString language = args.size() > 4 ? args.at(4) : QStringLiteral("mn");
    const QString screenshot = args.size() > 5 ? args.at(5) : QString();

    QTemporaryDir data;
    qputenv("TOVRA_DATA_DIR", data.path().toUtf8());
    TovraVpnApp root(data.filePath(QStringLiteral("preferences.ini")));
    root.locale()->setLanguage(language);

    QQmlApplicationEngine engine;
    root.attachEngine(&engine);
    const QUrl url = page.startsWith(QLatin1String("qrc:")) ? QUrl(page)
                                                             : QUrl::fromLocalFile(QDir().absoluteFilePath(page));
    QQmlComponent component(&engine, url);
    QObject *object = component.create();
    if (!object) {
        qWarning().noquote() << component.errorString();
        return 1;
    }
    QQuickWindow *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        window = new QQuickWindow;
        window->setColor(QColor(0x08, 0x0A, 0x16));
        auto *item = qobject_cast<QQuickItem *>(object);
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(width, height));
        QObject::connect(window, &QQuickWindow::widthChanged, item, [item, window] { item->setWidth(window->width()); });
        QObject::connect(window, &QQuickWindow::heightChanged, item, [item, window] { item->setHeight(window->height()); });
    }
    window->resize(width, height);
    window->setPosition(0, 0);
    window->show();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(1500, &app, [&] {
            window->grabWindow().save(screenshot);
            app.quit();
        });
    }
    return app.exec();
}
