#pragma once

#include <QByteArray>
#include <QString>

// The system's own entry that starts this program when its user signs in: an XDG autostart file
// on Linux ($XDG_CONFIG_HOME/autostart/tovra-vpn.desktop), a value under the user's Run key on
// Windows. The entry is the setting itself, so one removed with the desktop's own tools reads as
// off, and so does one that names another copy of the program.
class SystemStartEntry
{
public:
    // This program under the usual per-user location (an AppImage is named by its own file, not
    // by the mount it runs from).
    static SystemStartEntry forThisProgram();
    // Linux: `location` is the autostart file; Windows: the Run value's name.
    SystemStartEntry(QString programPath, QString location);

    QString programPath() const { return m_programPath; }
    QString location() const { return m_location; }

    bool isSet() const;
    // False when it could not be written (or the program's path cannot be written safely).
    bool set();
    // True also when there was none.
    bool remove();

    // The desktop entry's text, and its Exec value: the path always quoted, with the characters
    // that quoting and the file format give a meaning escaped, so that no path can smuggle in an
    // argument or a field code. Nothing for a path with control characters.
    static QByteArray desktopEntry(const QString &programPath);
    static QString execValue(const QString &programPath);

private:
    QString m_programPath;
    QString m_location;
};
