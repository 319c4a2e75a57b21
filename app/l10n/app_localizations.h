#pragma once

#include <QString>

// The two languages the client speaks, in the order they are offered. Mongolian is the default.
enum class AppLocale { mn, en };

// A message catalogue. The texts themselves live in Qt's translation files (English source texts,
// a Mongolian catalogue per area); this object only says which language is in force.
class AppLocalizations
{
public:
    explicit AppLocalizations(AppLocale locale) : m_locale(locale) {}

    AppLocale locale() const { return m_locale; }
    bool isMongolian() const { return m_locale == AppLocale::mn; }
    QString languageCode() const;

    bool operator==(const AppLocalizations &) const = default;

private:
    AppLocale m_locale;
};

QString languageCode(AppLocale locale);

// "mn" or "en" (exactly, lower case); anything else is a programming error and throws
// std::invalid_argument naming the code.
AppLocalizations lookupAppLocalizations(const QString &languageCode);

// The application-wide catalogue for code without a view (containers, the API client). Changing
// it swaps the installed Mongolian translators, so every text translated afterwards uses the new
// language; texts made earlier keep theirs.
class S
{
public:
    static const AppLocalizations &current();
    static void setLocale(AppLocale locale);
};
