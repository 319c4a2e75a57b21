/*
 * Maps country codes and English place names to display names in the chosen language. country
 * tries a fixed table first. For English only, it then asks QLocale, and otherwise it falls back
 * to the caller's text. place translates only into Mongolian, and only for names found in its
 * table.
 */
#include "l10n/place_names.h"

#include <QHash>
#include <QLocale>

namespace {

struct Names
{
    const char16_t *english;
    const char16_t *mongolian;
};

const QHash<QString, Names> &countries()
{
    // Keys are upper case, matching the upper-casing in country, so "kr" and "KR" find the same
    // row.
    static const QHash<QString, Names> table{
        {u"KR"_qs, {u"South Korea", u"Өмнөд Солонгос"}},
        {u"JP"_qs, {u"Japan", u"Япон"}},
        {u"SG"_qs, {u"Singapore", u"Сингапур"}},
        {u"US"_qs, {u"United States", u"АНУ"}},
        {u"GB"_qs, {u"United Kingdom", u"Их Британи"}},
        {u"DE"_qs, {u"Germany", u"Герман"}},
        {u"NL"_qs, {u"Netherlands", u"Нидерланд"}},
        {u"FR"_qs, {u"France", u"Франц"}},
        {u"HK"_qs, {u"Hong Kong", u"Хонконг"}},
        {u"MN"_qs, {u"Mongolia", u"Монгол"}},
        {u"CN"_qs, {u"China", u"Хятад"}},
        {u"RU"_qs, {u"Russia", u"Орос"}},
    };
    return table;
}

// Keyed by the English name in lower case.
const QHash<QString, QString> &mongolianPlaces()
{
    static const QHash<QString, QString> table{
        {u"seoul"_qs, u"Сөүл"_qs},
        {u"tokyo"_qs, u"Токио"_qs},
        {u"singapore"_qs, u"Сингапур"_qs},
        {u"new york"_qs, u"Нью-Йорк"_qs},
        {u"london"_qs, u"Лондон"_qs},
        {u"frankfurt"_qs, u"Франкфурт"_qs},
        {u"amsterdam"_qs, u"Амстердам"_qs},
        {u"paris"_qs, u"Парис"_qs},
        {u"hong kong"_qs, u"Хонконг"_qs},
        {u"ulaanbaatar"_qs, u"Улаанбаатар"_qs},
    };
    return table;
}

} // namespace

namespace PlaceNames {

QString country(const QString &code, const QString &fallback, AppLocale locale)
{
    const auto known = countries().constFind(code.toUpper());
    if (known != countries().cend())
        return QString::fromUtf16(locale == AppLocale::mn ? known->mongolian : known->english);
    // For Mongolian an unknown code goes straight to the fallback, because QLocale would only give
    // an English name.
    if (locale == AppLocale::en && code.size() == 2) {
        const QLocale::Territory territory = QLocale::codeToTerritory(code);
        if (territory != QLocale::AnyTerritory)
            return QLocale::territoryToString(territory);
    }
    return fallback;
}

QString place(const QString &englishName, AppLocale locale)
{
    // The key is trimmed and lower-cased, so " Seoul" and "seoul" both match. A miss returns the
    // name exactly as given, untrimmed.
    if (locale == AppLocale::mn)
        return mongolianPlaces().value(englishName.trimmed().toLower(), englishName);
    return englishName;
}

} // namespace PlaceNames
