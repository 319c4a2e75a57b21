#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// The persistent key-value store of strings and booleans (an INI file per user). Reads come from an
// in-memory copy; every write goes to disk at once and reports whether it got there, and the copy
// only changes when it did.
class PreferencesStore
{
public:
    // "preferences.ini" in the per-user data directory (AppPaths).
    static QString defaultFilePath();

    // An empty path means defaultFilePath().
    explicit PreferencesStore(QString filePath = {});

    QString filePath() const { return m_filePath; }

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    bool contains(const QString &key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    QCoro::Task<bool> setString(const QString &key, const QString &value);
    QCoro::Task<bool> setBool(const QString &key, bool value);
    QCoro::Task<bool> remove(const QString &key);

    // The synchronous core of the writes above, for callers that are not coroutines.
    bool write(const QString &key, const QVariant &value);
    bool erase(const QString &key);

private:
    void load();

    QString m_filePath;
    QHash<QString, QVariant> m_values;
};
