#pragma once

#include <QMetaObject>
#include <QObject>

class QQuickItem;
class QQuickWindow;

// Geometry nodes draw on the hardware scene graph (OpenGL, Direct3D, ...) only; the software
// back end would fail on them, so the brand items draw nothing there.
bool drawsGeometry(const QQuickWindow *window);

// Whether an item can be seen: it and its ancestors are visible and its window is shown and not
// minimised. Clocks of the brand items run only while this holds, so an animation nobody sees
// burns no CPU. The item forwards its visibility and scene changes through update().
class ScreenPresence : public QObject
{
    Q_OBJECT

public:
    explicit ScreenPresence(QQuickItem *item);

    bool isOnScreen() const { return m_onScreen; }
    void update();

Q_SIGNALS:
    void onScreenChanged(bool onScreen);

private:
    QQuickItem *m_item;
    QMetaObject::Connection m_windowConnection;
    bool m_onScreen = false;
};
