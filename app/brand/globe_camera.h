#pragma once

#include "globe_clock.h"
#include "globe_math.h"

#include <QObject>
#include <QString>

// The globe's motion: the idle spin, the camera swing to a connected server's region and back,
// and when their clocks may run. No drawing here.
class GlobeCamera : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSpinMs = 150000;
    static constexpr int kFocusMs = 1350;

    // Tests shorten the periods.
    explicit GlobeCamera(int spinMs = kSpinMs, int focusMs = kFocusMs, QObject *parent = nullptr);

    // What the page says: connected or not, the selected server's flag code and its label.
    // A change of the connected flag or the code (re)focuses the camera.
    void setServer(bool connected, const QString &flagCode, const QString &label);
    // The application is in the foreground.
    void setActive(bool active);
    // The globe is on screen (item visible, window shown and not minimised).
    void setOnScreen(bool onScreen);
    // The platform asks for no animations: moves jump to their end, nothing spins.
    void setAnimationsDisabled(bool disabled);

    GlobePose pose() const;
    // 0..1: how strongly the focused route is highlighted.
    double emphasis() const;
    // Spin clock value (0..1 over one turn).
    double rotation() const { return m_rotation.value(); }
    double spinSeconds() const { return m_rotation.period() / 1000.0; }
    bool isAnimating() const { return m_rotation.isRunning() || m_focus.isRunning(); }
    bool isFocused() const { return m_focused; }
    bool isTransitioning() const { return m_transitioning; }
    QString focusCode() const { return m_focusCode; }
    QString focusLabel() const { return m_focusLabel; }

Q_SIGNALS:
    // Anything that changes the picture: a clock tick or a new focus.
    void changed();
    void animatingChanged();
    void focusLabelChanged();

private:
    void focusOnServer();
    void sync();
    void onFocusCompleted();
    void setFocusLabel(const QString &label);
    bool clocksMayRun() const { return m_active && m_onScreen && !m_animationsDisabled; }

    GlobeClock m_rotation;
    GlobeClock m_focus;
    GlobePose m_fromPose{globe::kIdlePitch, globe::kInitialYaw};
    GlobePose m_toPose{globe::kIdlePitch, globe::kInitialYaw};
    double m_baseYaw = globe::kInitialYaw;
    double m_rotationOffset = 0;
    bool m_focused = false;
    bool m_transitioning = false;
    QString m_focusCode;
    QString m_focusLabel;
    bool m_active = true;
    bool m_onScreen = false;
    bool m_animationsDisabled = false;

    bool m_connected = false;
    QString m_flagCode;
    QString m_label;
};
