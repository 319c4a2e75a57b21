/*
 * Returns TOVRA_DATA_DIR when set and non-empty, otherwise the platform's writable application
 * data folder.
 */
#include "core/app_paths.h"

#include <QStandardPaths>

QString AppPaths::dataDir()
{
    const QString overridden = qEnvironmentVariable("TOVRA_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
