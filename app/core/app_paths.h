#pragma once

#include <QString>

namespace AppPaths {

// Where the client keeps its per-user files (preferences, the secret key). TOVRA_DATA_DIR
// overrides it, so the demo and tests can run with a profile of their own.
QString dataDir();

} // namespace AppPaths
