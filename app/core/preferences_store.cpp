/*
 * Keeps preferences as an in-memory hash, loaded from an INI file in the constructor, and rewrites
 * the whole file on each change. write and erase build the next hash and pass it to save. They
 * adopt that hash only when save reports success, so the hash never runs ahead of the file. The
 * coroutine setters just return the synchronous result. The typed getters give nothing for a value
 * of the other type.
 */
#include "core/preferences_store.h"

#include "core/app_paths.h"
#include "core/ini_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Booleans are written as typed values; INI gives them back as the texts "true"/"false".
std::optional<bool> asBool(const QVariant &value)
{
    // A bool written by this process stays typed until the next load, and after parsing the file
    // it is the text, so both forms are accepted.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    // Any other text, such as "yes" or "1", counts as absent rather than false.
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
    // A missing or unreadable file leaves the hash empty, and no error is reported.
    load();
}

void PreferencesStore::load()
{
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly))
        m_values = IniText::parse(file.readAll());
}

bool PreferencesStore::save(const QHash<QString, QVariant> &values) const
{
    // A file made read-only stays as it is.
    const QFileInfo existing(m_filePath);
    if (existing.exists() && !existing.isWritable())
        return false;
    // Creates the data directory before the first save; if that fails, the open below fails and
    // save returns false.
    QDir().mkpath(existing.absolutePath());
    QSaveFile file(m_filePath);
    // Unbuffered: a buffered write that fails only when flushed would still be committed (Qt 6.4).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray text = IniText::serialise(values);
    if (file.write(text) != text.size())
        return false; // discarded: the old file stays
    // commit renames the temporary file over the target, so the new content replaces the old only
    // here.
    return file.commit();
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // A bool stored under the key yields nothing here, not the text "true".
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
    // Changes a copy, so a failed save leaves m_values exactly as it was.
    QHash<QString, QVariant> next = m_values;
    next.insert(key, value);
    if (!save(next))
        return false;
    m_values = std::move(next);
    return true;
}

bool PreferencesStore::erase(const QString &key)
{
    if (!m_values.contains(key))
        return true; // nothing of it on disk either
    QHash<QString, QVariant> next = m_values;
    next.remove(key);
    if (!save(next))
        return false;
    m_values = std::move(next);
    return true;
}

QCoro::Task<bool> PreferencesStore::setString(const QString &key, const QString &value)
{
    // The write runs before the task first suspends, and the task only carries its result.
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
