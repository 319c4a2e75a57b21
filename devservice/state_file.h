#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The JSON state files the service keeps in its data directory, and the values they hold.

// The file's object; none, with the reason in `error`, when it cannot be read or is damaged.
std::optional<QJsonObject> readStateFile(const QString &path, QString *error);
// Replaces the file at once (never half written), readable by its owner only; a failure is
// only warned about, the state in memory stays.
void writeStateFile(const QString &path, const QJsonObject &state);

// A time as ISO 8601 in UTC with milliseconds.
QString isoText(const QDateTime &time);
// A time written by timeValue(), or an invalid one.
QDateTime readTime(const QJsonValue &value);
// isoText() of a valid time, else null.
QJsonValue timeValue(const QDateTime &time);

// A fresh random identifier (a UUID without braces).
QString newId();
