#pragma once

// Loads a QML window that imports the Tovra module, for tests of pages and blocks on the
// offscreen platform.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

class QmlHarness
{
public:
    explicit QmlHarness(QQmlEngine &engine) : m_engine(engine) {}

    // `body` is the QML of a Window (imports are added); returns it shown and exposed, or null.
    QQuickWindow *load(const QByteArray &body)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tovra\n" + body,
                          QUrl(QStringLiteral("qrc:/tests/Harness.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return m_window.get();
    }

    template<typename T = QQuickItem>
    T *find(const QString &objectName) const
    {
        return m_window ? m_window->findChild<T *>(objectName) : nullptr;
    }

    // Clicks the centre of an item.
    void click(QQuickItem *item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    QPointF scenePos(QQuickItem *item) const { return item->mapToScene(QPointF(0, 0)); }

private:
    QQmlEngine &m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};
