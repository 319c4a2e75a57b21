/*
 * Keeps a per-user start-at-sign-in entry for one program. On Windows the three operations pass
 * the program path and value name to RunAtLogon. Elsewhere they read, write or delete an autostart
 * desktop file. In that file, execValue quotes the path, desktopEntry wraps it in the file's text,
 * and isSet reads the file back through entryValue.
 */
#include "desktop/settings/system_start_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "run_at_logon.h"
#endif

namespace {

const QLatin1String kExecKey("Exec=");

// The value of `key` in the [Desktop Entry] group, or nothing.
std::optional<QString> entryValue(const QByteArray &text, QLatin1String key)
{
    // Any group header switches the flag, so keys under other groups are skipped. The first
    // matching line in the group wins and its value is trimmed, so "Exec= x" gives "x". A line
    // written "Exec =" does not match.
    bool inEntry = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]";
        else if (inEntry && line.startsWith(key))
            return line.mid(key.size()).trimmed();
    }
    return std::nullopt;
}

} // namespace

SystemStartEntry SystemStartEntry::forThisProgram()
{
    // Inside an AppImage this variable names the image file, which stays in one place; the
    // executable path points into a mount made for each run.
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    const QString program = appImage.isEmpty() ? QCoreApplication::applicationFilePath() : appImage;
#ifdef Q_OS_WIN
    return SystemStartEntry(QDir::toNativeSeparators(program), QStringLiteral("Tovra VPN"));
#else
    return SystemStartEntry(program, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                         + QStringLiteral("/autostart/tovra-vpn.desktop"));
#endif
}

SystemStartEntry::SystemStartEntry(QString programPath, QString location)
    : m_programPath(std::move(programPath)), m_location(std::move(location))
{
}

QString SystemStartEntry::execValue(const QString &programPath)
{
    QString quoted;
    for (const QChar c : programPath) {
        // A control character cannot be expressed inside the quotes, so the whole value is refused
        // and set then fails.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
        // Inside double quotes these four keep a meaning unless escaped.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Quoting comes before the doubling below: a path /a"b becomes /a\"b, then "/a\"b", then
    // "/a\\"b". A backslash in the path ends up written four times.
    quoted = u'"' + quoted + u'"';
    // Then the file format's own escapes: a backslash is written twice, a percent sign (which
    // starts a field code) twice.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

QByteArray SystemStartEntry::desktopEntry(const QString &programPath)
{
    const QString exec = execValue(programPath);
    if (exec.isEmpty())
        return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tovra VPN\n"
           "Exec=" + exec.toUtf8() + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

#ifdef Q_OS_WIN

bool SystemStartEntry::isSet() const
{
    return RunAtLogon(m_location.toStdWString()).IsSet(m_programPath.toStdWString());
}

bool SystemStartEntry::set()
{
    return RunAtLogon(m_location.toStdWString()).Set(m_programPath.toStdWString());
}

bool SystemStartEntry::remove()
{
    return RunAtLogon(m_location.toStdWString()).Remove();
}

#else

bool SystemStartEntry::isSet() const
{
    QFile file(m_location);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 64 KiB are read. An entry naming another path reads as off. A missing Hidden
    // or enable key yields no value, which differs from both texts, so the entry still counts as
    // on.
    const QByteArray text = file.read(64 * 1024);
    // The desktops' own switches that keep an entry but turn it off.
    return entryValue(text, kExecKey) == execValue(m_programPath)
        && entryValue(text, QLatin1String("Hidden=")) != QStringLiteral("true")
        && entryValue(text, QLatin1String("X-GNOME-Autostart-enabled=")) != QStringLiteral("false");
}

bool SystemStartEntry::set()
{
    const QByteArray text = desktopEntry(m_programPath);
    // The autostart directory may not exist yet, so it is created first.
    if (text.isEmpty() || !QDir().mkpath(QFileInfo(m_location).absolutePath()))
        return false;
    QSaveFile file(m_location);
    // QSaveFile writes to a temporary file and replaces the entry only on commit. A short write
    // returns false and leaves any earlier entry untouched.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool SystemStartEntry::remove()
{
    // An absent file already means off, so only an existing one is deleted.
    return !QFileInfo::exists(m_location) || QFile::remove(m_location);
}

#endif
