#pragma once

#include "core/cubit.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QLocale>
#include <QtQml/qqmlregistration.h>

class PreferencesStore;

// The language in force. Every change swaps S::current() first, then tells listeners, so anything
// reacting to the change already produces texts in the new language.
class LocaleCubit : public Cubit<AppLocale>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the registry")
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY stateChanged)

public:
    static constexpr auto kStoreKey = "app_locale";

    // Sets Mongolian at once, then reads the stored language.
    explicit LocaleCubit(PreferencesStore &store, QObject *parent = nullptr);

    QString languageCode() const { return ::languageCode(state()); }

    void load();
    // Unsupported locales are ignored; otherwise applied, then stored.
    QCoro::Task<> setLocale(QLocale locale);
    Q_INVOKABLE void setLanguage(const QString &languageCode);

private:
    void apply(AppLocale locale);

    PreferencesStore &m_store;
};
