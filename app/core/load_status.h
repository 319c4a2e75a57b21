#pragma once

#include <QObject>

// Status of the list-loading containers (servers, plans, store, wallet, entitlement, news, devices).
namespace LoadStatusNs {
Q_NAMESPACE
enum class LoadStatus { initial, loading, success, failure };
Q_ENUM_NS(LoadStatus)
} // namespace LoadStatusNs
using LoadStatusNs::LoadStatus;
