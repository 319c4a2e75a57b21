#pragma once

#include "earth_data.h"
#include "globe_camera.h"

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ScreenPresence;

// The turning globe behind the home page and the sign-in panel: glowing land, coast, borders,
// Mongolia, five routes from Ulaanbaatar with travelling pulses; when connected to a server in
// one of those regions the camera swings over it and its route and label light up. Drawn on the
// scene graph (OpenGL / Direct3D), so it shows nothing on the software back end.
class TovraGlobeBackground : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    Q_PROPERTY(QString flagCode READ flagCode WRITE setFlagCode NOTIFY flagCodeChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    // The platform asks for no animations: the camera jumps, nothing spins.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit TovraGlobeBackground(QQuickItem *parent = nullptr);
    // Tests shorten the spin and the camera move.
    TovraGlobeBackground(int spinMs, int focusMs, QQuickItem *parent = nullptr);

    bool connected() const { return m_connected; }
    void setConnected(bool connected);
    QString flagCode() const { return m_flagCode; }
    void setFlagCode(const QString &flagCode);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool animating() const { return m_camera.isAnimating(); }
    bool loaded() const { return m_data != nullptr; }

    const GlobeCamera &camera() const { return m_camera; }

Q_SIGNALS:
    void connectedChanged();
    void flagCodeChanged();
    void labelChanged();
    void reduceMotionChanged();
    void animatingChanged();
    void loadedChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void loadData();
    void renderLabel();
    void applyServer() { m_camera.setServer(m_connected, m_flagCode, m_label); }

    GlobeCamera m_camera;
    ScreenPresence *m_presence;
    std::shared_ptr<const EarthData> m_data;
    QImage m_labelImage;
    bool m_dataDirty = false;
    bool m_labelDirty = false;
    bool m_connected = false;
    QString m_flagCode;
    QString m_label;
    bool m_reduceMotion = false;
};
