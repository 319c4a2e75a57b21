/*
 * The installed handler owns the creating function and forwards every call's method name to
 * handleUpdateDirectoryCall, dropping the call's argument.
 */
#include "update_directory_channel.h"

MethodResult handleUpdateDirectoryCall(const QString &method, const std::function<QString()> &createStage)
{
    if (method != QLatin1String("createStage"))
        return MethodResult::notImplemented();
    const QString path = createStage();
    if (path.isEmpty())
        return MethodResult::error(QStringLiteral("UPDATE_DIRECTORY"),
                                   QStringLiteral("Protected update directory unavailable"));
    return MethodResult::success(path);
}

void installUpdateDirectoryChannel(MethodChannel &channel, std::function<QString()> createStage)
{
    // The function is moved into the handler, so the caller's copy need not outlive the channel.
    channel.setMethodCallHandler([createStage = std::move(createStage)](const QString &method, const QVariant &) {
        return handleUpdateDirectoryCall(method, createStage);
    });
}
