#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// The persistent key-value store of strings and booleans (an INI file per user). Reads come from an
// in-memory copy; every write replaces the whole file at once (a new file renamed over the old) and
// reports whether it got there. So the file always holds exactly what the last successful write
// said: a failed write changes neither the file nor the copy, and is never written later.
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
    bool save(const QHash<QString, QVariant> &values) const;

    QString m_filePath;
    QHash<QString, QVariant> m_values;
};
