/*
 * On Windows, platform() returns an adapter that forwards apply and restore to SystemProxy and
 * counts as applied while SystemProxy holds a backup of the user's values; on other systems it
 * returns null.
 */
#include "tunnel/system_proxy_setting.h"

#ifdef Q_OS_WIN
#include "system_proxy.h"

namespace {

class WinInetProxySetting final : public SystemProxySetting
{
public:
    bool apply(const QString &server) override { return m_proxy.Apply(server.toStdWString()); }
    bool restore() override { return m_proxy.Restore(); }
    bool isApplied() const override { return m_proxy.HasBackup(); }

private:
    SystemProxy m_proxy;
};

} // namespace

std::unique_ptr<SystemProxySetting> SystemProxySetting::platform()
{
    return std::make_unique<WinInetProxySetting>();
}
#else
std::unique_ptr<SystemProxySetting> SystemProxySetting::platform()
{
    // Linux takes the whole device through tovra-netd instead.
    return nullptr;
}
#endif
