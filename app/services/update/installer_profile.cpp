#include "installer_profile.h"

InstallerProfile InstallerProfile::forWindows()
{
    return {QStringLiteral("windows"), QStringLiteral(".exe"),
            {QStringLiteral("/SP-"), QStringLiteral("/SILENT"), QStringLiteral("/NORESTART"),
             QStringLiteral("/NOCANCEL")},
            QStringLiteral("/TOVRAUPDATEPID=")};
}

InstallerProfile InstallerProfile::forLinux()
{
    return {QStringLiteral("linux"), QStringLiteral(".run"),
            {QStringLiteral("--quiet"), QStringLiteral("--accept"), QStringLiteral("--")},
            QStringLiteral("--tovra-update-pid=")};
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
    return QStringLiteral("/downloads/%1/TovraVPN-Setup-%2%3").arg(platform, version, fileSuffix);
}

QStringList InstallerProfile::arguments(qint64 processId) const
{
    return switches + QStringList{pidSwitch + QString::number(processId)};
}
