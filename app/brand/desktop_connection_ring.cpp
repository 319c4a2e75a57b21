/*
 * Draws an arc on the globe's outline that shows the connection phase, and animates between phases
 * with a single clock. Setting the phase or reduceMotion calls sync. sync captures the progress
 * and opacity currently on screen, picks new from/to endpoints for the phase and restarts the
 * clock, so a change continues from what is shown instead of jumping. progress, arcOpacity and
 * glow map the clock value into those endpoints, and updatePaintNode draws them each frame through
 * paintRim. The clock runs only while ScreenPresence reports the item on screen and reduced motion
 * is off.
 */
#include "desktop_connection_ring.h"

#include "globe_math.h"
#include "screen_presence.h"
#include "sg_mesh.h"

#include <QQuickWindow>
#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr quint32 kArcShadow = 0xFF257AE9;
constexpr quint32 kArcCore = 0xFF5FAAFE;
constexpr quint32 kHeadClear = 0x003FB9FF;
constexpr quint32 kHeadMiddle = 0xFF43B8F7;
constexpr quint32 kHeadTip = 0xFFAAEBFF;
constexpr quint32 kGlowCentre = 0xFF9EE7FF;
constexpr quint32 kGlowEdge = 0x0032B5FF;
constexpr quint32 kHeadDot = 0xFFB6EEFF;

// Where the connecting arc stops until the tunnel is up (nearly closed; a sliver with reduced
// motion), and the opacities of the phases.
constexpr double kConnectingReach = 0.92;
constexpr double kConnectingReachReduced = 0.08;
// Length of the glowing head: 0.28π of a 2π circle, about a seventh of the ring.
constexpr double kHeadSpan = 0.28 * std::numbers::pi;

// Draws one frame of the ring into a mesh.
void paintRim(SgMesh &mesh, QPointF centre, double radius, double progress, double opacity, double glow)
{
    // Nothing is drawn for an empty sweep, a fully transparent arc or a radius of zero or less.
    if (progress <= 0 || opacity <= 0 || radius <= 0)
        return;
    // With screen y pointing down, increasing angles run clockwise, and -π/2 puts the start at the
    // top.
    const double start = -std::numbers::pi / 2;
    // Progress above 1 is clamped to a full circle; progress 0.92, for example, sweeps about 331
    // degrees.
    const double sweep = std::min(progress, 1.0) * 2 * std::numbers::pi;
    // A closed ring has no ends: caps there would overlap into a bright spot at the top.
    const bool caps = progress < 1.0;
    // A wide faint stroke under a narrow bright one gives the arc a soft edge, and both strokes
    // scale with opacity.
    mesh.strokeArc(centre, radius, start, sweep, 7, [c = MeshColor::of(kArcShadow, 0.23 * opacity)](double) { return c; }, caps);
    mesh.strokeArc(centre, radius, start, sweep, 2.15, [c = MeshColor::of(kArcCore, 0.72 * opacity)](double) { return c; }, caps);
    if (glow <= 0)
        return;
    // The head never reaches back past the arc's start: on a sweep shorter than kHeadSpan it
    // covers the whole arc.
    const double span = std::min(sweep, kHeadSpan);
    const MeshColor clear = MeshColor::of(kHeadClear), middle = MeshColor::of(kHeadMiddle, 0.6 * glow),
                    tip = MeshColor::of(kHeadTip, glow);
    // For t up to 0.68 the colour fades from clear to middle, then from middle to tip over the
    // last 0.32; t = 0.84, for example, is halfway between middle and tip.
    mesh.strokeArc(centre, radius, start + sweep - span, span, 2.5, [&](double t) {
        return t < 0.68 ? MeshColor::mix(clear, middle, t / 0.68) : MeshColor::mix(middle, tip, (t - 0.68) / 0.32);
    }, true);
    const double end = start + sweep;
    // Leading end of the arc, where the radial glow and the dot are centred.
    const QPointF at(centre.x() + radius * std::cos(end), centre.y() + radius * std::sin(end));
    // The glow runs from a bright centre to a fully clear edge 7 units out, and a small solid dot
    // is drawn on top of it.
    mesh.fillRadial(at, {{0, MeshColor::of(kGlowCentre, 0.65 * glow)}, {7, MeshColor::of(kGlowEdge)}}, 32);
    mesh.fillDisc(at, 1.8, MeshColor::of(kHeadDot, glow));
}

} // namespace

// Each clock tick schedules a repaint, and the clock's running changes are forwarded as
// animatingChanged, so the animating property follows the clock.
DesktopConnectionRing::DesktopConnectionRing(QQuickItem *parent)
    : QQuickItem(parent), m_motion(kSettleMs, false, 1.0), m_presence(new ScreenPresence(this))
{
    setFlag(ItemHasContents);
    connect(&m_motion, &GlobeClock::ticked, this, &QQuickItem::update);
    connect(&m_motion, &GlobeClock::runningChanged, this, &DesktopConnectionRing::animatingChanged);
    // Leaving the screen halts the clock. Returning resumes it through runMotion, which still
    // honours reduced motion.
    connect(m_presence, &ScreenPresence::onScreenChanged, this, [this](bool onScreen) {
        if (onScreen)
            runMotion();
        else
            m_motion.halt();
    });
    // The base constructor saw the parent's window before this class could listen.
    m_presence->update();
}

void DesktopConnectionRing::componentComplete()
{
    QQuickItem::componentComplete();
    // The first sync after construction happens here, and only for a non-Idle phase; Idle with all
    // endpoints at zero draws nothing.
    if (m_phase != Idle)
        sync();
}

void DesktopConnectionRing::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    // Before componentComplete the new phase is only stored, and componentComplete performs the
    // sync once all properties are set.
    if (isComponentComplete())
        sync();
    Q_EMIT phaseChanged();
}

void DesktopConnectionRing::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    // As with setPhase, sync waits for componentComplete.
    if (isComponentComplete())
        sync();
    Q_EMIT reduceMotionChanged();
}

double DesktopConnectionRing::progress() const
{
    // rimProgressCurve receives m_linear, which sync sets only for an animated Connecting phase.
    const double t = rimProgressCurve(m_linear, m_motion.value());
    return m_progressFrom + (m_progressTo - m_progressFrom) * t;
}

double DesktopConnectionRing::arcOpacity() const
{
    const double t = rimOpacityCurve(m_linear, m_motion.value());
    return m_opacityFrom + (m_opacityTo - m_opacityFrom) * t;
}

double DesktopConnectionRing::glow() const
{
    // The head glows fully through the connecting sweep and fades from 1 to 0 while Connected
    // settles (clock 0.25 gives 0.75). It is off when idle and whenever reduced motion holds
    // outside the linear sweep.
    const double share = m_linear ? 1.0
        : (m_phase == Connected && !m_reduceMotion) ? 1.0 - m_motion.value()
                                                    : 0.0;
    return arcOpacity() * share;
}

void DesktopConnectionRing::sync()
{
    // The drawn state is read before halting and retargeting, so Connected and Idle start from
    // exactly what is on screen.
    const double a = progress();
    const double b = arcOpacity();
    m_motion.halt();
    switch (m_phase) {
    case Connecting:
        m_motion.setPeriod(kConnectingMs);
        // Connecting always restarts from an empty, nearly transparent arc.
        m_progressFrom = 0;
        m_progressTo = m_reduceMotion ? kConnectingReachReduced : kConnectingReach;
        m_opacityFrom = 0.05;
        m_opacityTo = 0.95;
        break;
    case Connected:
        m_motion.setPeriod(kSettleMs);
        m_progressFrom = a;
        m_progressTo = 1;
        m_opacityFrom = b;
        m_opacityTo = 0.52;
        break;
    case Idle:
        m_motion.setPeriod(kSettleMs);
        // Idle keeps the arc's length and only fades it out.
        m_progressFrom = a;
        m_progressTo = a;
        m_opacityFrom = b;
        m_opacityTo = 0;
        break;
    }
    m_linear = m_phase == Connecting && !m_reduceMotion;
    // With reduced motion the clock is parked at its end, so the new target shows at once;
    // otherwise the clock starts from 0.
    m_motion.setValue(m_reduceMotion ? 1.0 : 0.0);
    runMotion();
    update();
}

void DesktopConnectionRing::runMotion()
{
    if (!m_reduceMotion && m_presence->isOnScreen())
        m_motion.run();
}

void DesktopConnectionRing::itemChange(ItemChange change, const ItemChangeData &value)
{
    // A new window or a change in visibility can change whether the item counts as on screen.
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        m_presence->update();
    QQuickItem::itemChange(change, value);
}

QSGNode *DesktopConnectionRing::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // When drawsGeometry rejects the window, the previous node is deleted and no node is returned.
    if (!drawsGeometry(window())) {
        delete old;
        return nullptr;
    }
    // The node from the previous frame is reused, while the mesh itself is rebuilt from scratch
    // each frame.
    auto *node = old ? static_cast<QSGGeometryNode *>(old) : vertexColorNode(QSGGeometry::DrawTriangles);
    SgMesh mesh;
    // Fringe of one device pixel in item units: 0.5 at a pixel ratio of 2.
    mesh.setFringe(1.0 / window()->effectiveDevicePixelRatio());
    paintRim(mesh, QPointF(width() / 2, height() / 2), tovraDesktopGlobeRadius(width(), height()), progress(),
             arcOpacity(), glow());
    mesh.upload(node);
    return node;
}
