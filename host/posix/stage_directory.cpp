#include "posix/stage_directory.h"

#include "core/app_paths.h"
#include "posix/private_directory.h"

#include <QFile>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

QString createStageDirectoryIn(const QString &base)
{
    // Only this user can create or swap entries in a private base, so the new directory cannot be
    // replaced between its creation and its use.
    if (!PrivateDirectory::ensure(base))
        return {};
    const QString path = base + QStringLiteral("/Tovra VPN Update-")
        + QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const QByteArray native = QFile::encodeName(path);
    // mkdir fails when the path exists: that is the check against reuse.
    if (mkdir(native.constData(), 0700) != 0)
        return {};
    // The umask may have narrowed it further; make it exactly owner-only.
    if (chmod(native.constData(), 0700) != 0) {
        rmdir(native.constData());
        return {};
    }
    return path;
}

QString createStageDirectory()
{
    return createStageDirectoryIn(AppPaths::dataDir() + QStringLiteral("/updates"));
}
