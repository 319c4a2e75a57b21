/*
 * Derives the profile's shown name from an e-mail, and its initials from a name. A surrogate pair
 * counts as one character, so a letter outside the basic plane is never cut in half.
 */
#include "account_names.h"

#include <QRegularExpression>

namespace {

// One character, not half of a surrogate pair.
QString firstCharacter(const QString &word)
{
    return word.left(word.size() > 1 && word.front().isHighSurrogate() ? 2 : 1);
}

} // namespace

namespace AccountNames {

QString displayNameFromEmail(const QString &email, const QString &fallback)
{
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    // at > 0 requires an at sign after the first character: "@host" keeps the whole text.
    return at > 0 ? trimmed.left(at) : trimmed;
}

QString initialsOf(const QString &name)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // Runs of any whitespace separate words, and empty pieces are dropped, so "  ann   lee " gives
    // two words.
    const QStringList words = name.trimmed().split(whitespace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString initials = firstCharacter(words[0]);
    if (words.size() >= 2)
        initials += firstCharacter(words[1]);
    // "ann lee" gives "AL"; a single word gives one letter.
    return initials.toUpper();
}

} // namespace AccountNames
