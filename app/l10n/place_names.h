#pragma once

#include "l10n/app_localizations.h"

#include <QString>

// Country and city names in the client's language. Qt knows territory names only in English, so
// Mongolian comes from a table of the places the catalogue offers; anything else keeps the name
// the service gave (`fallback`).
namespace PlaceNames {

// By ISO 3166 alpha-2 code ("KR").
QString country(const QString &code, const QString &fallback, AppLocale locale);
// By the service's English name of the place ("Seoul").
QString place(const QString &englishName, AppLocale locale);

} // namespace PlaceNames
