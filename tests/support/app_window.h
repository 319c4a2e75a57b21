#pragma once

// Test fixture: the application's real window for a returning user. A root with its own data
// directory (onboarding already seen, the language given) and a scripted tunnel unless the test
// hands it another, Main.qml loaded and shown at the given size. The development service it talks to comes from the environment
// (DevService::exportToEnvironment()).
//
//     AppWindow app;
//     app.open(u"en"_s, {1020, 680});
//     QVERIFY(app.window());

#include "core/preferences_store.h"
#include "root/tovra_vpn_app.h"
#include "scripted_tunnel_plugin.h"

#include "quick_items.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class AppWindow
{
public:
    ~AppWindow() { close(); }

    // On failure the current test fails and window() stays null.
    void open(const QString &language, QSize size, std::unique_ptr<TunnelPlugin> tunnel = nullptr)
    {
        close();
        m_data = std::make_unique<QTemporaryDir>();
        qputenv("TOVRA_DATA_DIR", m_data->path().toUtf8());
        const QString preferences = m_data->filePath(QStringLiteral("preferences.ini"));
        QVERIFY(PreferencesStore(preferences).write(QStringLiteral("onboarding_seen"), true));
        QVERIFY(PreferencesStore(preferences).write(QStringLiteral("app_locale"), language));
        if (!tunnel)
            tunnel = std::make_unique<ScriptedTunnelPlugin>();
        m_root = std::make_unique<TovraVpnApp>(preferences, std::move(tunnel));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_root->attachEngine(m_engine.get());
        m_engine->load(QUrl(QStringLiteral("qrc:/Tovra/root/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(window);
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(m_root->locale()->languageCode(), language);
        m_language = language;
        m_window = window;
    }

    // With TOVRA_SHOTS_DIR set, saves the window as <name>-<language>.png there once the page
    // `subject` has settled.
    void shot(const QString &name, QQuickItem *subject)
    {
        const QString dir = qEnvironmentVariable("TOVRA_SHOTS_DIR");
        if (dir.isEmpty() || !m_window)
            return;
        QTRY_VERIFY(quickitems::settled(subject));
        QTest::qWait(450); // let fades settle
        QDir().mkpath(dir);
        QVERIFY(m_window->grabWindow().save(dir + u'/' + name + u'-' + m_language + QStringLiteral(".png")));
    }

    void close()
    {
        m_window = nullptr;
        m_engine.reset();
        m_root.reset();
        m_data.reset();
    }

    QQuickWindow *window() const { return m_window; }
    // The data directory of the open window; a test may keep its own files there too.
    QString dataPath() const { return m_data ? m_data->path() : QString(); }
    TovraVpnApp *root() const { return m_root.get(); }

private:
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<TovraVpnApp> m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QString m_language;
};
