#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

// The INI text of the preferences file, in the dialect QSettings reads and writes (sections,
// %-escaped keys, quoted and backslash-escaped values, comma-separated lists, "@@" for a leading
// "@"), so files written by earlier versions read the same. Values are texts, booleans (written
// as "true"/"false", read back as texts) and lists of texts.
namespace IniText {

// Keys of a section other than [General] come back as "section/key". Lines that are not
// "key=value", and values of QSettings' own typed forms ("@Variant(...)" and the like), are
// skipped.
QHash<QString, QVariant> parse(const QByteArray &text);

// One [General] section, keys in sorted order. Values of other types are left out.
QByteArray serialise(const QHash<QString, QVariant> &values);

} // namespace IniText
