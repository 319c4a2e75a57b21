#pragma once

// One start of the real client: its root, engine and window on a private data directory, talking
// to the development service exported to the environment. Items are found through the visual tree
// (popups included), as a user sees them.
#include "core/preferences_store.h"
#include "quick_items.h"
#include "root/tovra_vpn_app.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ClientWindow
{
public:
    struct Options
    {
        bool onboardingSeen = true;
        QString language = QStringLiteral("en");
        std::unique_ptr<TunnelPlugin> tunnel; // empty: the core-process tunnel
        QSize size{1280, 820};
        QString dataDir; // empty: a fresh one; given: a later start on the same profile
    };

    explicit ClientWindow(Options options)
        : m_dataDir(options.dataDir.isEmpty() ? m_fresh.path() : options.dataDir)
    {
        qputenv("TOVRA_DATA_DIR", m_dataDir.toUtf8());
        const QString preferences = m_dataDir + QStringLiteral("/preferences.ini");
        PreferencesStore store(preferences);
        if (options.onboardingSeen)
            store.write(QStringLiteral("onboarding_seen"), true);
        store.write(QStringLiteral("app_locale"), options.language);
        app = std::make_unique<TovraVpnApp>(preferences, std::move(options.tunnel));
        engine = std::make_unique<QQmlApplicationEngine>();
        app->attachEngine(engine.get());
        engine->load(QUrl(QStringLiteral("qrc:/Tovra/root/Main.qml")));
        if (engine->rootObjects().isEmpty())
            return;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        window->resize(options.size);
        window->show();
        window->requestActivate();
        if (!QTest::qWaitForWindowExposed(window))
            window = nullptr;
    }
    ~ClientWindow()
    {
        engine.reset();
        app.reset();
    }
    ClientWindow(const ClientWindow &) = delete;
    ClientWindow &operator=(const ClientWindow &) = delete;

    QString dataDir() const { return m_dataDir; }

    // The first shown item of that name, or null.
    QQuickItem *find(const QString &name) const { return quickitems::find(window, name); }
    // Every shown item of that name.
    QList<QQuickItem *> shown(const QString &name) const { return quickitems::all(window, name); }
    // Every item of that name that exists, shown or not.
    QList<QQuickItem *> existing(const QString &name) const { return quickitems::all(window, name, false); }

    // The item's rectangle in window coordinates.
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(window, key, modifiers); }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

    std::unique_ptr<TovraVpnApp> app;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

private:
    QTemporaryDir m_fresh;
    QString m_dataDir;
};
