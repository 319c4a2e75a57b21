/*
 * Drives the globe's camera from two GlobeClock instances: a repeating spin clock and a one-shot
 * focus clock whose value blends between a stored start pose and end pose. setServer decides when
 * a move towards a region or back to the idle spin starts. focusOnServer takes the pose currently
 * shown as the start of that move. When a return move finishes, onFocusCompleted hands control
 * back to the spin by re-basing its yaw and offset. setActive, setOnScreen and
 * setAnimationsDisabled all go through sync, which runs or halts both clocks together, and each
 * tick is forwarded as changed so the view redraws.
 */
#include "globe_camera.h"

#include <cmath>
#include <numbers>

GlobeCamera::GlobeCamera(int spinMs, int focusMs, QObject *parent)
    : QObject(parent), m_rotation(spinMs, true, 0.0), m_focus(focusMs, false, 1.0)
{
    connect(&m_rotation, &GlobeClock::ticked, this, &GlobeCamera::changed);
    connect(&m_focus, &GlobeClock::ticked, this, &GlobeCamera::changed);
    // Only a finished return needs handling; a finished focus move simply holds its end pose.
    connect(&m_focus, &GlobeClock::completed, this, &GlobeCamera::onFocusCompleted);
    connect(&m_rotation, &GlobeClock::runningChanged, this, &GlobeCamera::animatingChanged);
    connect(&m_focus, &GlobeClock::runningChanged, this, &GlobeCamera::animatingChanged);
}

void GlobeCamera::setServer(bool connected, const QString &flagCode, const QString &label)
{
    // A new label alone does not move the camera; only a change of connection state or flag code
    // starts a move.
    const bool refocus = connected != m_connected || flagCode != m_flagCode;
    m_connected = connected;
    m_flagCode = flagCode;
    m_label = label;
    if (refocus)
        focusOnServer();
    // Same region, another server: the camera stays, the label names the server in use.
    if (m_focused && m_focusLabel != label)
        setFocusLabel(label);
}

void GlobeCamera::setFocusLabel(const QString &label)
{
    m_focusLabel = label;
    Q_EMIT focusLabelChanged();
    Q_EMIT changed();
}

void GlobeCamera::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    sync();
}

void GlobeCamera::setOnScreen(bool onScreen)
{
    if (m_onScreen == onScreen)
        return;
    m_onScreen = onScreen;
    sync();
}

void GlobeCamera::setAnimationsDisabled(bool disabled)
{
    if (m_animationsDisabled == disabled)
        return;
    m_animationsDisabled = disabled;
    sync();
}

GlobePose GlobeCamera::pose() const
{
    if (m_focused || m_transitioning)
        return tovraInterpolateGlobe(m_fromPose, m_toPose, m_focus.value());
    // Subtracting the offset makes the spin restart at m_baseYaw after a return: with rotation 0.4
    // and offset 0.4, turn is 0 and the yaw is exactly m_baseYaw. The floor keeps the fraction in
    // 0..1, so a turn of -0.1 becomes 0.9.
    const double turn = m_rotation.value() - m_rotationOffset;
    return {globe::kIdlePitch, m_baseYaw + (turn - std::floor(turn)) * 2 * std::numbers::pi};
}

double GlobeCamera::emphasis() const
{
    // Emphasis rises from 0 to 1 during a focus move and falls back from 1 to 0 during the return.
    if (m_focused)
        return tovraCameraEase(m_focus.value());
    if (m_transitioning)
        return 1 - tovraCameraEase(m_focus.value());
    return 0;
}

void GlobeCamera::focusOnServer()
{
    // The start pose is whatever is on screen, possibly mid-move, so a new move begins without a
    // jump.
    const GlobePose p = pose();
    const auto target = m_connected ? tovraConnectedGlobePose(m_flagCode, p.yaw) : std::nullopt;
    const QString code = m_flagCode.toLower();
    // Not focused and nothing to focus on: the idle spin continues untouched.
    if (!target && !m_focused)
        return;
    // A repeated request for the region already shown restarts nothing.
    if (target && m_focused && m_focusCode == code)
        return;

    m_fromPose = p;
    // Without a target the camera returns to the idle pitch and drifts a small step further in
    // yaw.
    m_toPose = target.value_or(GlobePose{globe::kIdlePitch, p.yaw + globe::kLeaveYawStep});
    m_focused = target.has_value();
    m_transitioning = true;
    if (target) {
        m_focusCode = code;
        if (m_focusLabel != m_label)
            setFocusLabel(m_label);
    }

    // The clock is reset to 0 first because run() refuses a finished one-shot clock. Setting it to
    // 1 when animations are disabled emits completed at once, so a return ends immediately through
    // onFocusCompleted. Otherwise the move waits for sync when the item is not active and on
    // screen.
    m_focus.setValue(0);
    if (m_animationsDisabled)
        m_focus.setValue(1);
    else if (m_active && m_onScreen)
        m_focus.run();
    Q_EMIT changed();
}

void GlobeCamera::onFocusCompleted()
{
    if (m_focused)
        return;
    // Continue the spin exactly from where the move ended.
    m_baseYaw = m_toPose.yaw;
    m_rotationOffset = m_rotation.value();
    m_transitioning = false;
    Q_EMIT changed();
}

void GlobeCamera::sync()
{
    if (clocksMayRun()) {
        m_rotation.run();
        m_focus.run();
        return;
    }
    m_rotation.halt();
    m_focus.halt();
    // With animations disabled, an unfinished move jumps to its end pose instead of staying frozen
    // partway.
    if (m_animationsDisabled && !m_focus.isFinished())
        m_focus.setValue(1);
}
