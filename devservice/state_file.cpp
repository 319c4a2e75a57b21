/*
 * Reads and writes the service's JSON state files and converts the times and identifiers stored in
 * them. A read fails softly with the reason in `error`. A write goes through QSaveFile, so the old
 * file stays whole until the new one is committed. Times are stored as UTC ISO text with
 * milliseconds, or as null.
 */
#include "state_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>

std::optional<QJsonObject> readStateFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Both a parse error and a well-formed document whose top level is not an object are refused
    // here.
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is damaged: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    return document.object();
}

void writeStateFile(const QString &path, const QJsonObject &state)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot write %s", qPrintable(path));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(state).toJson());
    if (!file.commit())
        qWarning("cannot write %s", qPrintable(path));
}

QString isoText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime readTime(const QJsonValue &value)
{
    // Anything other than a string, including the null written by timeValue(), gives an invalid
    // time.
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODateWithMs) : QDateTime();
}

QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(isoText(time)) : QJsonValue(QJsonValue::Null);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
