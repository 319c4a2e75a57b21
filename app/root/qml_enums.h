#pragma once

// The load status of the libraries below the QML module, under the names QML reads (a QML enum
// member starts with a capital letter): `LoadStatus.Failure`.
#include "core/load_status.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace LoadStatusQml {
Q_NAMESPACE
QML_NAMED_ELEMENT(LoadStatus)
enum Name {
    Initial = int(LoadStatus::initial),
    Loading = int(LoadStatus::loading),
    Success = int(LoadStatus::success),
    Failure = int(LoadStatus::failure),
};
Q_ENUM_NS(Name)
} // namespace LoadStatusQml
