#pragma once

#include <QString>

// A new, empty directory "Tovra VPN Update-{UUID}" with mode 0700 inside `base`, which is made
// private to this user first. Path, or empty on any failure; an existing path is never reused.
QString createStageDirectoryIn(const QString &base);

// The same in "updates" inside the data directory.
QString createStageDirectory();
