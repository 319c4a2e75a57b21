#pragma once

#include <QString>
#include <QStringList>

// What the installer of one platform's build is called, where the service publishes it, and how
// it is started unattended. The Windows build ships an Inno Setup installer, which runs itself
// with its switches and the client's process id. The Linux build ships the Debian package, which
// pkexec hands to the package's own install helper (one fixed program under a polkit action);
// the client waits for it and learns whether the package went in.
struct InstallerProfile
{
    QString platform;     // the "platform" of the release record and the folder under /downloads/
    QString fileName;     // with %1 for the version
    QString launcher;     // empty: the downloaded file runs itself; else the program that installs it
    QStringList switches; // in order, before the process id switch or the file
    QString pidSwitch;    // the running process's id in decimal is appended; empty: none

    static InstallerProfile forWindows();
    static InstallerProfile forLinux();
    // The profile of the build that is running.
    static InstallerProfile current();

    // "/downloads/<platform>/<file name of that version>"
    QString downloadPath(const QString &version) const;
    bool waitsForInstaller() const { return !launcher.isEmpty(); }
    // The program to start for the staged file, and its arguments.
    QString program(const QString &file) const;
    QStringList arguments(const QString &file, qint64 processId) const;
};
