#pragma once

// One client of the account tests: the application root with its own data directory, its QML
// engine and its real window (xcb under xvfb-run). Several may run at once: each engine resolves
// "App" to the root that was newest when that engine loaded.

#include "core/preferences_store.h"
#include "quick_items.h"
#include "root/tovra_vpn_app.h"
#include "tunnel/tunnel_plugin.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class ClientWindow
{
public:
    // The smallest window the client allows: every page must fit it.
    static constexpr QSize kWindowSize{1020, 680};

    explicit ClientWindow(QString dataDir = {}) : m_dataDir(std::move(dataDir))
    {
        if (m_dataDir.isEmpty()) {
            m_ownDir = std::make_unique<QTemporaryDir>();
            m_dataDir = m_ownDir->path();
        }
    }
    ~ClientWindow() { stop(); }

    QString dataDir() const { return m_dataDir; }
    QString preferencesFile() const { return m_dataDir + u"/preferences.ini"_s; }

    // Starts the root and its window; onboarding counts as seen, and `language` is stored first
    // unless empty (the client's default then applies).
    bool start(std::unique_ptr<TunnelPlugin> tunnel, const QString &language = u"en"_s)
    {
        qputenv("TOVRA_DATA_DIR", m_dataDir.toUtf8());
        PreferencesStore preferences(preferencesFile());
        if (!preferences.write(u"onboarding_seen"_s, true))
            return false;
        if (!language.isEmpty() && !preferences.write(u"app_locale"_s, language))
            return false;
        app = std::make_unique<TovraVpnApp>(preferencesFile(), std::move(tunnel));
        engine = std::make_unique<QQmlApplicationEngine>();
        app->attachEngine(engine.get());
        engine->load(QUrl(u"qrc:/Tovra/root/Main.qml"_s));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        if (!window)
            return false;
        window->resize(kWindowSize);
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    void stop()
    {
        engine.reset();
        app.reset();
        window = nullptr;
    }

    QQuickItem *find(const QString &name) const { return quickitems::find(window, name); }
    bool pageTransitionRunning() const
    {
        QQuickItem *stack = find(u"shellStack"_s);
        return stack && stack->property("busy").toBool();
    }
    QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    // The texts of every shown item that has one (labels, inputs), the window's own included.
    QStringList visibleTexts() const
    {
        QStringList texts;
        collectTexts(window->contentItem(), texts);
        return texts;
    }
    // Shown texts in Cyrillic script.
    QStringList cyrillicTexts() const
    {
        static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
        return visibleTexts().filter(cyrillic);
    }

    // Saves the window as NAME-LANGUAGE.png under TOVRA_SHOTS_DIR, when it is set.
    void shot(const QString &name, const QString &language) const
    {
        const QString dir = qEnvironmentVariable("TOVRA_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(450); // transitions settle
        QDir().mkpath(dir);
        window->grabWindow().save(dir + u'/' + name + u'-' + language + u".png"_s);
    }

    std::unique_ptr<TovraVpnApp> app;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

private:
    static void collectTexts(QQuickItem *item, QStringList &texts)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const QVariant text = item->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            texts.append(text.toString());
        for (QQuickItem *child : item->childItems())
            collectTexts(child, texts);
    }

    QString m_dataDir;
    std::unique_ptr<QTemporaryDir> m_ownDir;
};

// Waits for a shown item of that name, and for the shell's page transition to end, and clicks it.
#define CLICK(client, name)                                                                        \
    do {                                                                                           \
        QQuickItem *item_ = nullptr;                                                               \
        QTRY_VERIFY_WITH_TIMEOUT(!(client).pageTransitionRunning(), 15'000);                       \
        QTRY_VERIFY2_WITH_TIMEOUT((item_ = (client).find(name)), qPrintable(name), 15'000);        \
        quickitems::click(item_);                                                                  \
    } while (false)
