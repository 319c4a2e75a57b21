#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class TunnelPlugin;

// Keeps tokens out of the preferences file in plain form: the stored text is "dpapi:v1:" and the
// Base64 of what the tunnel plugin's secret protection made of the token's UTF-8 bytes.
class TokenProtector
{
public:
    static constexpr auto kPrefix = "dpapi:v1:";

    explicit TokenProtector(TunnelPlugin &plugin) : m_plugin(plugin) {}

    static bool isProtected(const QString &stored);

    // Throws std::runtime_error("Secret protection failed") when the plugin gives nothing back.
    QCoro::Task<QString> protect(QString value);
    // Nothing stays nothing; a text without the prefix is a plain token of an earlier version and
    // comes back as is. Throws on undecodable data or when the plugin refuses.
    QCoro::Task<std::optional<QString>> restore(std::optional<QString> stored);
    // Makes every stored protected form unreadable, for when it cannot be removed from disk.
    // Throws when the plugin cannot.
    QCoro::Task<> forgetAll();

private:
    TunnelPlugin &m_plugin;
};
