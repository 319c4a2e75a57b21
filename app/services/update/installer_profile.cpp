/*
 * Builds the installer profile for each platform, then turns a profile into a download path and a
 * command line. The build must define TOVRA_UPDATE_HELPER, which becomes the Linux profile's only
 * switch.
 */
#include "installer_profile.h"

#ifndef TOVRA_UPDATE_HELPER
#error "TOVRA_UPDATE_HELPER names the package's install helper"
#endif

InstallerProfile InstallerProfile::forWindows()
{
    // There is no launcher, so the downloaded installer is itself the program, and the pid switch
    // passes it the client's process id.
    return {QStringLiteral("windows"), QStringLiteral("TovraVPN-Setup-%1.exe"), QString(),
            {QStringLiteral("/SP-"), QStringLiteral("/SILENT"), QStringLiteral("/NORESTART"),
             QStringLiteral("/NOCANCEL")},
            QStringLiteral("/TOVRAUPDATEPID=")};
}

InstallerProfile InstallerProfile::forLinux()
{
    // Here pkexec is the launcher, the helper is its first argument and there is no pid switch.
    return {QStringLiteral("linux"), QStringLiteral("tovra-vpn_%1_amd64.deb"), QStringLiteral("/usr/bin/pkexec"),
            {QStringLiteral(TOVRA_UPDATE_HELPER)}, QString()};
}

InstallerProfile InstallerProfile::current()
{
#ifdef Q_OS_WIN
    return forWindows();
#else
    return forLinux();
#endif
}

QString InstallerProfile::downloadPath(const QString &version) const
{
    // Example: version "1.2.3" on Linux gives "/downloads/linux/tovra-vpn_1.2.3_amd64.deb".
    return QStringLiteral("/downloads/%1/%2").arg(platform, fileName.arg(version));
}

QString InstallerProfile::program(const QString &file) const
{
    return launcher.isEmpty() ? file : launcher;
}

QStringList InstallerProfile::arguments(const QString &file, qint64 processId) const
{
    QStringList result = switches;
    if (!pidSwitch.isEmpty())
        result << pidSwitch + QString::number(processId);
    if (!launcher.isEmpty())
        result << file;
    return result;
}
