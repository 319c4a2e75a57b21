/*
 * Turns Qt's animation timer into a 0..1 clock: the animation has no fixed duration, and its value
 * is the value held at start plus the elapsed time divided by the period. It either wraps or stops
 * at 1. Each update emits ticked, and reaching 1 emits completed.
 */
#include "globe_clock.h"

#include <algorithm>
#include <cmath>

// The period is at least 1 ms so the division in updateCurrentTime has a non-zero divisor.
GlobeClock::GlobeClock(int periodMs, bool repeating, double initial, QObject *parent)
    : QAbstractAnimation(parent), m_periodMs(std::max(1, periodMs)), m_repeating(repeating),
      m_value(initial)
{
}

void GlobeClock::setPeriod(int periodMs)
{
    m_periodMs = std::max(1, periodMs);
}

void GlobeClock::run()
{
    if (isRunning() || isFinished())
        return;
    // currentTime counts from start(), so the value at start is kept as the base.
    m_runStart = m_value;
    start();
}

void GlobeClock::halt()
{
    if (isRunning())
        stop();
}

void GlobeClock::setValue(double value)
{
    halt();
    m_value = m_repeating ? value - std::floor(value) : std::clamp(value, 0.0, 1.0);
    Q_EMIT ticked();
    if (isFinished())
        Q_EMIT completed();
}

void GlobeClock::updateCurrentTime(int currentTime)
{
    // For example, period 1350, start value 0.2 and 675 ms elapsed give 0.7.
    const double v = m_runStart + double(currentTime) / m_periodMs;
    if (m_repeating) {
        m_value = v - std::floor(v);
        Q_EMIT ticked();
        return;
    }
    m_value = std::min(1.0, v);
    Q_EMIT ticked();
    if (m_value >= 1.0) {
        stop();
        Q_EMIT completed();
    }
}

void GlobeClock::updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    // Only entering or leaving Running is reported; other state changes emit nothing.
    if ((newState == Running) != (oldState == Running))
        Q_EMIT runningChanged();
}
