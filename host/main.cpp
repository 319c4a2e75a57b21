/*
 * Starts the desktop client in a fixed order: it sets the application's identity and icon, reads
 * an optional sign-in check request, and claims the session's single instance before building
 * anything else. Only the instance that continues installs the update-directory channel, loads the
 * QML root and wraps its window for the host. It then shows the window once the first frame is
 * drawn and, when asked, runs the sign-in check inside the event loop.
 */
#include "core/method_channel.h"
#include "root/tovra_vpn_app.h"
#include "root/window_controller.h"
#include "host_platform.h"
#include "host_window.h"
#include "sign_in_check.h"
#include "update_directory_channel.h"

#include <QApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(TovraPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TovraVPN"));
    QApplication::setOrganizationName(QStringLiteral("Tovra"));
    QGuiApplication::setDesktopFileName(QStringLiteral("mn.tovra.vpn"));
    // The password is read from standard input only when the arguments ask for the check, so an
    // ordinary start never waits on stdin.
    const QString signInEmail = SignInCheck::requestedEmail(QCoreApplication::arguments());
    const QString signInPassword = signInEmail.isEmpty() ? QString() : SignInCheck::readPassword();
    QIcon icon;
    // One file per size lets the platform choose a fitting image for each place the icon appears.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        icon.addFile(QStringLiteral(":/assets/icon/png/tovra-app-icon-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    HostPlatform platform;
    // A later start or a refused start ends here with the platform's exit code, before any engine
    // or window exists.
    if (const std::optional<int> exitCode = platform.claimInstance())
        return *exitCode;

    MethodChannel updater(QString::fromLatin1(kUpdateDirectoryChannel));
    installUpdateDirectoryChannel(updater, &HostPlatform::createStageDirectory);

    TovraVpnApp root(PreferencesStore::defaultFilePath());
    QQmlApplicationEngine engine;
    // Set before load so Main.qml can read the arguments from its first evaluation.
    engine.rootContext()->setContextProperty(QStringLiteral("entryArguments"), platform.entryArguments());
    root.attachEngine(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/Tovra/root/Main.qml")));
    // A failed load or a root that is not a QQuickWindow ends the process with 1.
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    WindowController controller(window);
    controller.setupDesktopWindow();
    HostWindow hostWindow(controller);
    // Later starts are pointed at the window only from here on; a refusal ends the process with 1.
    if (!platform.adoptWindow(hostWindow))
        return 1;
    // Destroying the main window (the tray's "Quit") ends the process.
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    hostWindow.revealAfterFirstFrame();
    // Declared after hostWindow and window, so the check is destroyed before the objects it
    // watches.
    std::unique_ptr<SignInCheck> signInCheck;
    if (!signInEmail.isEmpty()) {
        signInCheck = std::make_unique<SignInCheck>(root.auth(), window, signInEmail, signInPassword);
        signInCheck->start();
    }
    return app.exec();
}
