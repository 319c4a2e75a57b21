#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

// The limits the reset screen keeps for one password-reset code, on its own and apart from the
// service's: how long the code may be used, when another may be asked for, and how many codes the
// service may refuse before a new one is needed. The limits are set before start(); a one-second
// tick tells the screen to redraw its countdowns until stop().
class ResetCodeWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Milliseconds.
    Q_PROPERTY(int codeLifetime READ codeLifetime WRITE setCodeLifetime NOTIFY changed)
    Q_PROPERTY(int resendDelay READ resendDelay WRITE setResendDelay NOTIFY changed)
    Q_PROPERTY(int attemptLimit READ attemptLimit WRITE setAttemptLimit NOTIFY changed)
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval NOTIFY changed)
    Q_PROPERTY(int failedAttempts READ failedAttempts NOTIFY changed)
    Q_PROPERTY(bool attemptsUsedUp READ attemptsUsedUp NOTIFY changed)
    Q_PROPERTY(bool codeExpired READ codeExpired NOTIFY changed)
    Q_PROPERTY(bool needNewCode READ needNewCode NOTIFY changed)
    Q_PROPERTY(QString codeRemainingText READ codeRemainingText NOTIFY changed)
    Q_PROPERTY(bool resendWaiting READ resendWaiting NOTIFY changed)
    Q_PROPERTY(int resendSecondsLeft READ resendSecondsLeft NOTIFY changed)
    Q_PROPERTY(bool ticking READ ticking NOTIFY changed)

public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    static constexpr int defaultCodeLifetime = 600'000;
    static constexpr int defaultResendDelay = 60'000;
    static constexpr int defaultAttemptLimit = 5;

    explicit ResetCodeWindow(QObject *parent = nullptr);

    // The system clock unless a test gives its own (then start() again).
    void setClock(Clock clock) { m_now = std::move(clock); }

    int codeLifetime() const { return m_codeLifetime; }
    void setCodeLifetime(int milliseconds);
    int resendDelay() const { return m_resendDelay; }
    void setResendDelay(int milliseconds);
    int attemptLimit() const { return m_attemptLimit; }
    void setAttemptLimit(int limit);
    int tickInterval() const { return m_tick.interval(); }
    void setTickInterval(int milliseconds);

    std::chrono::milliseconds codeRemaining() const;
    std::chrono::milliseconds resendRemaining() const;
    int failedAttempts() const { return m_failedAttempts; }
    bool attemptsUsedUp() const { return m_failedAttempts >= m_attemptLimit; }
    bool codeExpired() const { return codeRemaining().count() <= 0; }
    bool needNewCode() const { return codeExpired() || attemptsUsedUp(); }
    QString codeRemainingText() const { return mmss(codeRemaining()); }
    bool resendWaiting() const { return resendRemaining().count() > 0; }
    // Whole seconds, cut down: 59 just after the start.
    int resendSecondsLeft() const;
    bool ticking() const { return m_tick.isActive(); }

    // A fresh code: the code window and the resend delay start now, no refusals yet.
    Q_INVOKABLE void start();
    // The service refused a code as invalid.
    Q_INVOKABLE void countRefusal();
    // Stops the tick (the reset succeeded or the screen goes).
    Q_INVOKABLE void stop();

    // Minutes and seconds, two digits each ("09:58"); a negative duration counts as zero.
    static QString mmss(std::chrono::milliseconds duration);

Q_SIGNALS:
    void changed();

private:
    Clock m_now;
    int m_codeLifetime = defaultCodeLifetime;
    int m_resendDelay = defaultResendDelay;
    int m_attemptLimit = defaultAttemptLimit;
    qint64 m_codeExpiresAt = 0;
    qint64 m_resendAvailableAt = 0;
    int m_failedAttempts = 0;
    QTimer m_tick;
};
