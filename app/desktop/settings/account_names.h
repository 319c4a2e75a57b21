#pragma once

#include <QString>

// How the profile names the signed-in user.
namespace AccountNames {

// The part of the e-mail before its first at sign when there is one after the first character;
// otherwise the whole trimmed e-mail; `fallback` when that is empty.
QString displayNameFromEmail(const QString &email, const QString &fallback);

// The first letters of the first two words, in upper case; "?" without a word.
QString initialsOf(const QString &name);

} // namespace AccountNames
