#pragma once

// The system's installer as the update tests meet it: a script in place of pkexec that writes
// the arguments it was given and its working directory to a report, one per line, and ends with
// the status written to the file "installer-exit" beside it (0 when there is none). The package
// the service publishes is padding: only its bytes, length and checksum matter here.

#include "installer_profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace standin {

inline QString reportPath(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("installer-report.txt"));
}

inline QString exitCodePath(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("installer-exit"));
}

// Writes the stand-in into `dir` and returns the Linux profile that starts it.
inline InstallerProfile profile(const QString &dir)
{
    const QString launcher = QDir(dir).filePath(QStringLiteral("stand-in-pkexec"));
    const QByteArray report = reportPath(dir).toUtf8();
    const QByteArray script = "#!/bin/sh\n"
                              "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf 'cwd %s\\n' \"$(pwd)\"; } > '"
        + report + ".part' && mv '" + report + ".part' '" + report + "'\n"
                                                                     "[ -f '" + exitCodePath(dir).toUtf8() + "' ] && exit \"$(cat '"
        + exitCodePath(dir).toUtf8() + "')\"\nexit 0\n";
    QFile file(launcher);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(script);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    InstallerProfile result = InstallerProfile::forLinux();
    result.launcher = launcher;
    return result;
}

// The published package: large enough to arrive in many pieces when the service trickles it.
inline QByteArray package(qsizetype size)
{
    QByteArray bytes = "!<arch>\n";
    while (bytes.size() < size)
        bytes += '#' + QByteArray(1023, '=') + '\n';
    return bytes;
}

} // namespace standin
