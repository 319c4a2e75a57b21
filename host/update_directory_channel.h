#pragma once

#include "core/method_channel.h"
#include "core/update_directory_channel_name.h"

#include <QString>

#include <functional>

// "createStage" (exactly; arguments ignored) answers the path of a new directory from
// `createStage`, or the error "UPDATE_DIRECTORY" when it gives none; any other method is not
// implemented.
MethodResult handleUpdateDirectoryCall(const QString &method, const std::function<QString()> &createStage);

void installUpdateDirectoryChannel(MethodChannel &channel, std::function<QString()> createStage);
