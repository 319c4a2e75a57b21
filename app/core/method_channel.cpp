#include "core/method_channel.h"

#include <QHash>

namespace {
// Handlers by channel name, with the channel object that installed each.
struct Installed
{
    const MethodChannel *owner;
    MethodChannel::Handler handler;
};

QHash<QString, Installed> &handlers()
{
    static QHash<QString, Installed> installed;
    return installed;
}
} // namespace

MethodResult MethodResult::success(QVariant value)
{
    return {Kind::Success, std::move(value), {}, {}};
}

MethodResult MethodResult::error(QString code, QString message)
{
    return {Kind::Error, {}, std::move(code), std::move(message)};
}

MethodResult MethodResult::notImplemented()
{
    return {};
}

MethodChannel::MethodChannel(QString name) : m_name(std::move(name)) {}

MethodChannel::~MethodChannel()
{
    if (m_installed)
        setMethodCallHandler({});
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    auto &all = handlers();
    if (handler) {
        all.insert(m_name, {this, std::move(handler)});
        m_installed = true;
        return;
    }
    // Only the installer's own handler is removed; another object may have replaced it since.
    const auto it = all.constFind(m_name);
    if (it != all.constEnd() && it->owner == this)
        all.erase(it);
    m_installed = false;
}

MethodResult MethodChannel::invokeMethod(const QString &method, const QVariant &arguments) const
{
    const auto it = handlers().constFind(m_name);
    if (it == handlers().constEnd())
        return MethodResult::notImplemented();
    // A copy: the handler may replace itself while it runs.
    const Handler handler = it->handler;
    return handler(method, arguments);
}
