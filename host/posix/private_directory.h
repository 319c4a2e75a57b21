#pragma once

#include <QString>

namespace PrivateDirectory {

// True when `path` is a real directory (not a link) owned by this user that nobody else may
// enter or write.
bool isPrivate(const QString &path);

// Creates `path` (and missing parents) when needed and leaves it private: an existing directory
// of this user's with wider permissions is narrowed to 0700; one that belongs to someone else, or
// a link, is refused.
bool ensure(const QString &path);

// This user's private directory for run-time files: $XDG_RUNTIME_DIR when it is private, else
// "run" in the data directory. Empty when neither can be had.
QString runtime();

} // namespace PrivateDirectory
