/*
 * Keeps the app language as Mongolian or English, switching the global translation state before
 * emitting so listeners read texts in the new language. A missing or unsupported stored code falls
 * back to Mongolian; setLocale stores a choice only after applying it.
 */
#include "cubit/locale/locale_cubit.h"

#include "core/preferences_store.h"

#include <optional>

namespace {

std::optional<AppLocale> supported(const QString &languageCode)
{
    // Only these two are matched; a code such as "fr" yields nothing, so callers fall back to
    // Mongolian or ignore the request.
    for (AppLocale locale : {AppLocale::mn, AppLocale::en}) {
        if (::languageCode(locale) == languageCode)
            return locale;
    }
    return std::nullopt;
}

} // namespace

LocaleCubit::LocaleCubit(PreferencesStore &store, QObject *parent)
    : Cubit(AppLocale::mn, parent), m_store(store)
{
    S::setLocale(AppLocale::mn);
    load();
}

void LocaleCubit::load()
{
    const auto stored = m_store.getString(QString::fromLatin1(kStoreKey));
    apply(stored ? supported(*stored).value_or(AppLocale::mn) : AppLocale::mn);
}

QCoro::Task<> LocaleCubit::setLocale(QLocale locale)
{
    const auto chosen = supported(QLocale::languageToCode(locale.language()));
    if (!chosen)
        co_return;
    apply(*chosen);
    co_await m_store.setString(QString::fromLatin1(kStoreKey), ::languageCode(*chosen));
}

void LocaleCubit::setLanguage(const QString &code)
{
    setLocale(QLocale(code));
}

void LocaleCubit::apply(AppLocale locale)
{
    S::setLocale(locale);
    emit(locale);
}
