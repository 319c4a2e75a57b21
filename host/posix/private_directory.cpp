/*
 * Checks and creates directories private to this user, using lstat so that a link is never taken
 * for a directory, and picks the run-time directory.
 */
#include "posix/private_directory.h"

#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace PrivateDirectory {

bool isPrivate(const QString &path)
{
    struct stat info {};
    // The mask 077 covers every group and other bit: mode 0750 leaves 050, so it is not private.
    return !path.isEmpty() && lstat(QFile::encodeName(path).constData(), &info) == 0
        && S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool ensure(const QString &path)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    // The result is ignored: an existing directory makes mkdir fail, and the lstat below judges
    // either case.
    mkdir(native.constData(), 0700);
    struct stat info {};
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0)
        return false;
    // Checks again after narrowing, so success always means the same test isPrivate applies.
    return isPrivate(path);
}

QString runtime()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivate(xdg))
        return xdg;
    const QString fallback = AppPaths::dataDir() + QStringLiteral("/run");
    return ensure(fallback) ? fallback : QString();
}

} // namespace PrivateDirectory
