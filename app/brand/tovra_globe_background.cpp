/*
 * The scene-graph item that draws the globe: property setters pass the connection state to the
 * GlobeCamera, whose signals schedule repaints, render the focus label and report animation. Earth
 * data is fetched by a zero-delay timer after construction. updatePaintNode hands new data or a
 * new label image to the EarthNode only when the matching dirty flag is set, then copies the
 * camera's pose into a GlobeFrame on every call. ScreenPresence tells the camera whether the item
 * is on screen, and the application state tells it whether it is active.
 */
#include "tovra_globe_background.h"

#include "earth_painter.h"
#include "globe_label.h"
#include "screen_presence.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

TovraGlobeBackground::TovraGlobeBackground(QQuickItem *parent)
    : TovraGlobeBackground(GlobeCamera::kSpinMs, GlobeCamera::kFocusMs, parent)
{
}

TovraGlobeBackground::TovraGlobeBackground(int spinMs, int focusMs, QQuickItem *parent)
    : QQuickItem(parent), m_camera(spinMs, focusMs), m_presence(new ScreenPresence(this))
{
    setFlag(ItemHasContents);
    // Every camera change schedules another updatePaintNode, which is what drives the animation.
    connect(&m_camera, &GlobeCamera::changed, this, &QQuickItem::update);
    connect(&m_camera, &GlobeCamera::animatingChanged, this, &TovraGlobeBackground::animatingChanged);
    // The label is rendered to an image here and reaches the node on the next updatePaintNode.
    connect(&m_camera, &GlobeCamera::focusLabelChanged, this, &TovraGlobeBackground::renderLabel);
    connect(m_presence, &ScreenPresence::onScreenChanged, &m_camera, &GlobeCamera::setOnScreen);

    // Foreground until the application says otherwise: at start-up no window is active yet.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Any state other than ApplicationActive, such as inactive or hidden, passes false.
        m_camera.setActive(state == Qt::ApplicationActive);
    });

    // Decoded after the first frame is on its way; the timer dies with the item.
    QTimer::singleShot(0, this, &TovraGlobeBackground::loadData);
    // The base constructor saw the parent's window before this class could listen.
    m_presence->update();
}

void TovraGlobeBackground::loadData()
{
    m_data = sharedEarthData();
    // With no data the item stays unloaded, loaded() stays false and loadedChanged is not emitted.
    if (!m_data)
        return;
    // A node built earlier holds the old (possibly null) data, so the flag makes the next
    // updatePaintNode pass the new data on.
    m_dataDirty = true;
    Q_EMIT loadedChanged();
    update();
}

void TovraGlobeBackground::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    // Each setter resends all three values together, so the camera always sees a consistent
    // server.
    applyServer();
    Q_EMIT connectedChanged();
}

void TovraGlobeBackground::setFlagCode(const QString &flagCode)
{
    if (m_flagCode == flagCode)
        return;
    m_flagCode = flagCode;
    applyServer();
    Q_EMIT flagCodeChanged();
}

void TovraGlobeBackground::setLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    applyServer();
    Q_EMIT labelChanged();
}

void TovraGlobeBackground::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    m_camera.setAnimationsDisabled(reduceMotion);
    Q_EMIT reduceMotionChanged();
}

void TovraGlobeBackground::renderLabel()
{
    // Outside a window the label is rendered at ratio 1; itemChange renders it again once a window
    // is set.
    m_labelImage = renderGlobeLabel(m_camera.focusLabel(), window() ? window()->effectiveDevicePixelRatio() : 1.0);
    m_labelDirty = true;
    update();
}

void TovraGlobeBackground::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        m_presence->update();
    // Re-render for the new window's pixel ratio, unless no label is focused.
    if (change == ItemSceneChange && value.window && !m_camera.focusLabel().isEmpty())
        renderLabel();
    QQuickItem::itemChange(change, value);
}

void TovraGlobeBackground::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone needs no repaint; only a new size changes the drawing.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *TovraGlobeBackground::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // When the window cannot draw this geometry the node is dropped, and a later call with a
    // capable window builds a fresh one.
    if (!drawsGeometry(window())) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<EarthNode *>(old);
    if (!node) {
        // A new node already gets the current data through its constructor, but still needs the
        // label image.
        node = new EarthNode(m_data);
        m_dataDirty = false;
        m_labelDirty = true;
    }
    if (m_dataDirty) {
        node->setData(m_data);
        m_dataDirty = false;
    }
    if (m_labelDirty) {
        node->setLabel(window(), m_labelImage);
        m_labelDirty = false;
    }
    GlobeFrame frame;
    frame.size = size();
    // The soft edge is one device pixel in item units: at ratio 2 it is 0.5.
    frame.fringe = 1.0 / window()->effectiveDevicePixelRatio();
    frame.pose = m_camera.pose();
    frame.rotation = m_camera.rotation();
    frame.spinSeconds = m_camera.spinSeconds();
    frame.emphasis = m_camera.emphasis();
    frame.focusRoute = routeIndex(m_camera.focusCode());
    node->paint(frame);
    return node;
}
