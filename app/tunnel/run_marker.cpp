/*
 * Stores what a tunnel run holds as a compact JSON object of three booleans at m_path, and reads
 * it back. Holding nothing removes the file instead of writing one.
 */
#include "tunnel/run_marker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

void RunMarker::record(Held held) const
{
    if (!held.any()) {
        clear();
        return;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Until commit(), QSaveFile writes a temporary file, so an interrupted write leaves the old
    // marker or none, never half of one. A failed open leaves things unchanged.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{u"killSwitch"_s, held.killSwitch},
                                         {u"capture"_s, held.capture},
                                         {u"systemProxy"_s, held.systemProxy}})
                   .toJson(QJsonDocument::Compact));
    file.commit();
}

void RunMarker::clear() const
{
    QFile::remove(m_path);
}

std::optional<RunMarker::Held> RunMarker::left() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Unparsable contents give an empty object, so every flag reads false. Only a file that cannot
    // be opened gives nullopt.
    const QJsonObject held = QJsonDocument::fromJson(file.readAll()).object();
    return Held{held.value(u"killSwitch"_s).toBool(), held.value(u"capture"_s).toBool(),
                held.value(u"systemProxy"_s).toBool()};
}
