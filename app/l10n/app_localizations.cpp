/*
 * Holds the language in force in one global and keeps Qt's translators in step with it. setLocale
 * records the locale. Once a QCoreApplication exists, it removes every translator installed
 * earlier and, for Mongolian, installs one per catalogue found in the resources. The translators
 * live in a global vector because Qt keeps only pointers to them.
 */
#include "l10n/app_localizations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

AppLocalizations g_current{AppLocale::mn};
std::vector<std::unique_ptr<QTranslator>> g_translators;

void removeTranslators()
{
    for (const auto &translator : g_translators)
        QCoreApplication::removeTranslator(translator.get());
    g_translators.clear();
}

// English is the source language, so only Mongolian needs translators.
void installMongolianTranslators()
{
    const QDir dir(QStringLiteral(":/i18n"));
    // Catalogues load in name order. Each one that fails to load or install is dropped and
    // destroyed.
    const auto files = dir.entryList({QStringLiteral("*_mn.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(dir.filePath(file)) && QCoreApplication::installTranslator(translator.get()))
            g_translators.push_back(std::move(translator));
    }
}

} // namespace

QString languageCode(AppLocale locale)
{
    return locale == AppLocale::mn ? QStringLiteral("mn") : QStringLiteral("en");
}

QString AppLocalizations::languageCode() const
{
    return ::languageCode(m_locale);
}

AppLocalizations lookupAppLocalizations(const QString &code)
{
    if (code == QLatin1String("mn"))
        return AppLocalizations(AppLocale::mn);
    if (code == QLatin1String("en"))
        return AppLocalizations(AppLocale::en);
    throw std::invalid_argument("Unsupported locale: " + code.toStdString());
}

const AppLocalizations &S::current()
{
    return g_current;
}

void S::setLocale(AppLocale locale)
{
    g_current = AppLocalizations(locale);
    // Without an application object only the recorded locale changes; no translator is touched.
    if (!QCoreApplication::instance())
        return;
    removeTranslators();
    if (locale == AppLocale::mn)
        installMongolianTranslators();
}
