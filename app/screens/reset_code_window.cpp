/*
 * Keeps one reset code's deadlines as absolute times from the injected clock, so every countdown
 * is recomputed from the clock on each read rather than counted down; the tick only emits changed
 * so bindings read again.
 */
#include "reset_code_window.h"

#include <QDateTime>

using std::chrono::milliseconds;

ResetCodeWindow::ResetCodeWindow(QObject *parent)
    : QObject(parent), m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &ResetCodeWindow::changed);
}

void ResetCodeWindow::setCodeLifetime(int milliseconds)
{
    if (m_codeLifetime == milliseconds)
        return;
    m_codeLifetime = milliseconds;
    Q_EMIT changed();
}

void ResetCodeWindow::setResendDelay(int milliseconds)
{
    if (m_resendDelay == milliseconds)
        return;
    m_resendDelay = milliseconds;
    Q_EMIT changed();
}

void ResetCodeWindow::setAttemptLimit(int limit)
{
    if (m_attemptLimit == limit)
        return;
    m_attemptLimit = limit;
    Q_EMIT changed();
}

void ResetCodeWindow::setTickInterval(int milliseconds)
{
    if (m_tick.interval() == milliseconds)
        return;
    m_tick.setInterval(milliseconds);
    Q_EMIT changed();
}

milliseconds ResetCodeWindow::codeRemaining() const
{
    // Before the first start() both deadlines are 0, so the remaining time is negative and the
    // code counts as expired.
    return milliseconds(m_codeExpiresAt - m_now());
}

milliseconds ResetCodeWindow::resendRemaining() const
{
    return milliseconds(m_resendAvailableAt - m_now());
}

int ResetCodeWindow::resendSecondsLeft() const
{
    const qint64 left = resendRemaining().count();
    return left > 0 ? int(left / 1000) : 0;
}

void ResetCodeWindow::start()
{
    const qint64 now = m_now();
    // Deadlines are fixed here: with the default 600000 ms lifetime the code expires ten minutes
    // after now, and later setter calls move nothing until the next start().
    m_codeExpiresAt = now + m_codeLifetime;
    m_resendAvailableAt = now + m_resendDelay;
    m_failedAttempts = 0;
    m_tick.start();
    Q_EMIT changed();
}

void ResetCodeWindow::countRefusal()
{
    ++m_failedAttempts;
    Q_EMIT changed();
}

void ResetCodeWindow::stop()
{
    m_tick.stop();
    Q_EMIT changed();
}

QString ResetCodeWindow::mmss(milliseconds duration)
{
    // 598000 ms gives 598 s, shown as "09:58"; zero or negative gives "00:00".
    const qint64 seconds = duration.count() > 0 ? duration.count() / 1000 : 0;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
