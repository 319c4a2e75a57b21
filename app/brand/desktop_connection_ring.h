#pragma once

#include "globe_clock.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ScreenPresence;

// The ring around the globe that draws the connection phase: an arc that grows while connecting
// (with a glowing head), closes when connected and fades out when idle. It sits on the globe's
// outline (same radius rule).
class DesktopConnectionRing : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    enum Phase { Idle, Connecting, Connected };
    Q_ENUM(Phase)

    static constexpr int kConnectingMs = 1400;
    static constexpr int kSettleMs = 350;

    explicit DesktopConnectionRing(QQuickItem *parent = nullptr);

    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion);
    bool animating() const { return m_motion.isRunning(); }

    // Current sweep share (0..1) and opacity of the arc, and the strength of its head's glow.
    double progress() const;
    double arcOpacity() const;
    double glow() const;

Q_SIGNALS:
    void phaseChanged();
    void reduceMotionChanged();
    void animatingChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;

private:
    void sync();
    void runMotion();

    GlobeClock m_motion;
    ScreenPresence *m_presence;
    Phase m_phase = Idle;
    bool m_reduceMotion = false;
    bool m_linear = false;
    double m_progressFrom = 0, m_progressTo = 0;
    double m_opacityFrom = 0, m_opacityTo = 0;
};
