#include "core/preferences_store.h"

#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// Booleans are written as typed values; INI gives them back as the texts "true"/"false".
std::optional<bool> asBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

} // namespace

QString PreferencesStore::defaultFilePath()
{
    return AppPaths::dataDir() + QStringLiteral("/preferences.ini");
}

PreferencesStore::PreferencesStore(QString filePath)
    : m_filePath(filePath.isEmpty() ? defaultFilePath() : std::move(filePath))
{
    load();
}

void PreferencesStore::load()
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    const auto keys = settings.allKeys();
    for (const QString &key : keys)
        m_values.insert(key, settings.value(key));
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? std::nullopt : asBool(*it);
}

bool PreferencesStore::write(const QString &key, const QVariant &value)
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    m_values.insert(key, value);
    return true;
}

bool PreferencesStore::erase(const QString &key)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    if (!settings.isWritable())
        return false;
    settings.remove(key);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    m_values.remove(key);
    return true;
}

QCoro::Task<bool> PreferencesStore::setString(const QString &key, const QString &value)
{
    co_return write(key, value);
}

QCoro::Task<bool> PreferencesStore::setBool(const QString &key, bool value)
{
    co_return write(key, value);
}

QCoro::Task<bool> PreferencesStore::remove(const QString &key)
{
    co_return erase(key);
}
