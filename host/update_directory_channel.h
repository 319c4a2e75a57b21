#pragma once

#include "core/method_channel.h"

#include <QString>

#include <functional>

// The channel over which the application asks the host for a fresh protected directory to
// download and start an installer from.
inline constexpr char kUpdateDirectoryChannel[] = "tovra/windows_updater";

// "createStage" (exactly; arguments ignored) answers the path of a new directory from
// `createStage`, or the error "UPDATE_DIRECTORY" when it gives none; any other method is not
// implemented.
MethodResult handleUpdateDirectoryCall(const QString &method, const std::function<QString()> &createStage);

void installUpdateDirectoryChannel(MethodChannel &channel, std::function<QString()> createStage);
