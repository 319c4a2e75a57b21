// Signs the profile in TOVRA_DATA_DIR in as the given account against the service in TOVRA_API_BASE
// (onboarding marked seen), then exits: the client started on that profile next restores the
// session and opens on home, as it does for a returning user.
//   tovra-bench-sign-in EMAIL PASSWORD

#include "core/preferences_store.h"
#include "cubit/auth/auth_cubit.h"
#include "root/tovra_vpn_app.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tovra-bench-sign-in EMAIL PASSWORD\n");
        return 2;
    }
    TovraVpnApp root(PreferencesStore::defaultFilePath());
    AuthCubit *auth = root.auth();
    auth->markOnboardingSeen();
    const auto finish = [&] {
        if (auth->status() == AuthStatusNs::AuthStatus::authenticated)
            app.exit(0);
        else if (!auth->submitting() && !auth->error().isEmpty()) {
            std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(auth->error()));
            app.exit(1);
        }
    };
    QObject::connect(auth, &AuthCubit::stateChanged, &app, finish);
    QTimer::singleShot(0, &app, [&] { auth->login(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])); });
    QTimer::singleShot(30'000, &app, [&] {
        std::fprintf(stderr, "sign-in did not finish\n");
        app.exit(1);
    });
    return app.exec();
}
