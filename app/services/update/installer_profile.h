#pragma once

#include <QString>
#include <QStringList>

// What the installer of one platform's build is called, where the service publishes it, and how
// it is started unattended. The Windows build ships an Inno Setup installer; the Linux build a
// self-extracting makeself archive (".run"), whose "--quiet" and "--accept" are its counterparts
// of "/SILENT" and "/SP-" and which hands everything after "--" to the embedded setup script.
struct InstallerProfile
{
    QString platform;     // the "platform" of the release record and the folder under /downloads/
    QString fileSuffix;   // of "TovraVPN-Setup-<version>"
    QStringList switches; // in order, before the process id switch
    QString pidSwitch;    // the running process's id in decimal is appended

    static InstallerProfile forWindows();
    static InstallerProfile forLinux();
    // The profile of the build that is running.
    static InstallerProfile current();

    // "/downloads/<platform>/TovraVPN-Setup-<version><suffix>"
    QString downloadPath(const QString &version) const;
    // The switches, then the process id switch.
    QStringList arguments(qint64 processId) const;
};
